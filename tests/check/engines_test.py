"""zalvek-check against real mounts and the real monitoring engines of Debian's packages.

Runs in private mount and PID namespaces (unshare), so that its mounts are seen by nobody else and
every process it starts dies with it, even when ctest kills the test. The volumes: memory file
systems of chosen sizes under /media, a labelled loop ext4, a FUSE network share and a second one
whose server is stopped (SIGSTOP), so that it never answers.

  plugin      the plugin's exit codes, status lines, long output and performance data for a table
              of levels, choices of drives and the volume that never answers, each figure and
              text worked out again from statvfs
  check_disk  the same mounts through check_disk (monitoring-plugins-basic): free and total bytes
              agree with zalvek-check's (check_disk -f, which leaves out the blocks reserved for
              root as zalvek-check does; without -f its total counts them)
  prometheus  node_exporter's textfile collector reads the file zalvek-check writes, promtool
              checks it, prometheus scrapes node_exporter every second, its HTTP API gives back
              the series with the mounts' figures, and an alert rule on zalvek_free_ratio fires
              once a memory volume is filled past it
  icinga      an icinga2 daemon runs zalvek-check every second for three services (critical,
              warning, a volume that never answers) and writes each result to a file: its states,
              outputs and performance data are zalvek-check's own

Servers listen on loopback ports found free; every wait is bounded and every server stopped.
Usage: engines_test.py --check zalvek-check --share zalvek_network_share CASE
Needs root; skips (exit code 77) without it or without the engine a case needs.
"""

import argparse
import json
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import urllib.parse
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
from e2e_session import skip, wait_for as session_wait_for  # noqa: E402
from expected_rows import FIXED, RAMDISK, REMOTE, byte_counts, comment, free_rate  # noqa: E402

INSIDE = "ZALVEK_CHECK_ENGINES_INSIDE"
MIB = 1024 * 1024
CHECK_DISK = "/usr/lib/nagios/plugins/check_disk"
SEP = "."  # the check runs in the C.UTF-8 locale
WAIT = 30  # seconds, for any server or scrape; all is local


def step(what):
    print(f"--- {what}", flush=True)


def enter_namespace(tools):
    if os.environ.get(INSIDE) == "1":
        subprocess.run(["mount", "--make-rprivate", "/"], check=True)
        return
    if os.geteuid() != 0:
        skip("the test mounts file systems in a private namespace and needs root")
    missing = [t for t in ["unshare", "mount", "umount", "mkfs.ext4"] + tools
               if shutil.which(t) is None and not os.path.exists(t)]
    if missing:
        skip("missing (bash scripts/install-deps): " + " ".join(missing))
    os.environ[INSIDE] = "1"
    os.execvp("unshare", ["unshare", "--mount", "--pid", "--fork", "--kill-child",
                          "--mount-proc", sys.executable] + sys.argv)


def wait_for(what, check, timeout=WAIT, interval=0.2):
    """Polls check() until it gives something true (a server may still be starting); fails
    after timeout seconds."""
    return session_wait_for(what, check, timeout, interval)


def fill(path, mib, name="filler"):
    with open(os.path.join(path, name), "ab") as f:
        for _ in range(mib):
            f.write(b"\xA5" * MIB)


class Volumes:
    """The test's mounts, and the servers of its FUSE shares."""

    def __init__(self, work, share_server):
        self.work, self.share_server = work, share_server
        self.servers = []

    def tmpfs(self, name, size):
        path = f"/media/zc-{name}"
        os.makedirs(path, exist_ok=True)
        subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={size}", "tmpfs", path], check=True)
        return path

    def ext4(self, name, mib, label):
        image, path = os.path.join(self.work, name + ".img"), f"/media/zc-{name}"
        with open(image, "wb") as f:
            f.truncate(mib * MIB)
        subprocess.run(["mkfs.ext4", "-q", "-F", "-L", label, image], check=True)
        os.makedirs(path, exist_ok=True)
        subprocess.run(["mount", "-o", "loop", image, path], check=True)
        return path

    def share(self, name, total_blocks, free_blocks, answering=True):
        """A network share (fuse.sshfs) of blocks of 4096 bytes; one that does not answer has
        its server stopped once mounted."""
        path = f"/media/zc-{name}"
        os.makedirs(path, exist_ok=True)
        server = subprocess.Popen([self.share_server, path, str(total_blocks), str(free_blocks)])
        self.servers.append(server)
        wait_for(f"the share at {path}",
                 lambda: f" {path} " in open("/proc/self/mountinfo").read())
        if not answering:
            server.send_signal(signal.SIGSTOP)
        return path

    def close(self):
        for server in self.servers:
            server.send_signal(signal.SIGCONT)
            server.terminate()
            try:
                server.wait(timeout=10)
            except subprocess.TimeoutExpired:
                server.kill()


def standard_volumes(volumes):
    """{path: (kind, label)} of the mounts most cases use. A memory file system has no label of
    its own and shows its mount point; a share shows the last part of its source."""
    low = volumes.tmpfs("low", "64m")
    fill(low, 62)  # 2 MiB of 64 free: 3 %
    mid = volumes.tmpfs("mid", "64m")
    fill(mid, 58)  # 9 %
    tiny = volumes.tmpfs("tiny", "512k")  # no size text at all
    giga = volumes.tmpfs("giga", "3g")  # gigabyte band
    ext4 = volumes.ext4("ext4", 48, "ZDONNEES")
    fill(ext4, 10)
    share = volumes.share("share", 25600, 12800)  # 100 MiB, half free
    return {low: (RAMDISK, low), mid: (RAMDISK, mid), tiny: (RAMDISK, tiny),
            giga: (RAMDISK, giga), ext4: (FIXED, "ZDONNEES"), share: (REMOTE, "partage")}


def missed(out, textfile=None, dead=None):
    """Whether a run says that a volume other than `dead` did not answer."""
    lines = out.splitlines()
    if textfile and os.path.exists(textfile):
        lines += [line for line in open(textfile, encoding="utf-8")
                  if line.startswith("zalvek_stuck") and line.rstrip().endswith(" 1")]
    return any(("ne répond pas" in line or line.startswith("zalvek_stuck"))
               and (dead is None or dead not in line) for line in lines)


def run_check(program, *args, timeout=20, dead=None, textfile=None):
    """(exit code, output, seconds) of a run. A run in which a volume other than `dead` did not
    answer is made again, twice at most: a busy machine can hold the drive layer's reading
    thread past the pass's 50 ms deadline, and the check then says so, as it must."""
    env = dict(os.environ, LC_ALL="C.UTF-8")
    for attempt in range(3):
        started = time.monotonic()
        done = subprocess.run([program] + list(args), capture_output=True, text=True, env=env,
                              timeout=timeout)
        seconds = time.monotonic() - started
        if not missed(done.stdout, textfile, dead):
            break
        print(f"run {attempt + 1} of {args}: a volume missed the deadline", flush=True)
    return done.returncode, done.stdout, seconds


class Report:
    """A plugin's output taken apart: status line, performance data, long output."""

    PERF = re.compile(r"'([^']+)'=(-?\d+)(B|%);([^;]*);([^;]*);([^;]*);(\S*)")

    def __init__(self, output):
        lines = output.rstrip("\n").split("\n")
        self.status, _, perf = lines[0].partition(" | ")
        self.perf = {m.group(1): m.groups()[1:] for m in self.PERF.finditer(perf)}
        self.lines = lines[1:]

    def line_of(self, path):
        hits = [line for line in self.lines if line.endswith(f" [{path}]")]
        assert len(hits) == 1, (path, self.lines)
        return hits[0]

    def letter_of(self, path):
        return self.line_of(path)[0]


def expected_line(letter, path, kind, label):
    st = os.statvfs(path)
    free, total = byte_counts(st)
    return (f"{letter}: {free_rate(st)}%libre " + comment(free, total, kind, label, SEP)
            + f" [{path}]")


def choose(paths):
    return [a for p in paths for a in ("-d", p)]


def check_figures(report, ours):
    """Each of our volumes' line and performance data, from statvfs."""
    for path, (kind, label) in ours.items():
        letter = report.letter_of(path)
        assert report.line_of(path) == expected_line(letter, path, kind, label), (
            report.line_of(path), expected_line(letter, path, kind, label))
        free, total = byte_counts(os.statvfs(path))
        value, unit, _, _, low, high = report.perf[letter + ":"]
        assert (int(value), unit, low, high) == (free, "B", "0", str(total)), report.perf
        rate = report.perf[letter + ": %libre"]
        assert (int(rate[0]), rate[1]) == (free_rate(os.statvfs(path)), "%"), rate


def case_plugin(args, work):
    volumes = Volumes(work, args.share)
    try:
        ours = standard_volumes(volumes)
        dead = volumes.share("dead", 25600, 12800, answering=False)
        low, mid, tiny, giga, ext4, share = list(ours)

        step("every figure and text of our volumes, from statvfs")
        code, out, _ = run_check(args.check, *choose(ours), "-w", "10%", "-c", "1%")
        report = Report(out)
        check_figures(report, ours)
        letter = {path: report.letter_of(path) for path in ours}
        assert letter[share] in "YZ", letter  # network volumes from Z: down
        assert report.line_of(tiny) == f"{letter[tiny]}: 100%libre {tiny}) [{tiny}]"
        assert "Go (" in report.line_of(giga) and "Mo (" in report.line_of(low)
        assert (code, report.status) == (1, f"ZALVEK WARNING - {letter[low]}: 3%libre ({low}), "
                                             f"{letter[mid]}: 9%libre ({mid})"), (code, out)
        # Performance data: the levels in bytes, from the total.
        free, total = byte_counts(os.statvfs(low))
        assert report.perf[letter[low] + ":"][2:4] == (f"{-(-total * 10 // 100)}:",
                                                       f"{-(-total // 100)}:"), report.perf
        assert report.perf[letter[low] + ": %libre"][2:4] == ("10:", "1:"), report.perf

        step("a table of levels and choices")
        ext4_free, _ = byte_counts(os.statvfs(ext4))
        cases = [
            # (arguments, exit code, status line)
            ([low, mid], [], 2, f"CRITICAL - {letter[low]}: 3%libre ({low})"),  # 5 % by default
            ([low, mid], ["-c", "3%"], 0, f"OK - {letter[low]}: 3%libre ({low})"),
            ([low, mid], ["-w", "10%", "-c", "2%"], 1,
             f"WARNING - {letter[low]}: 3%libre ({low}), {letter[mid]}: 9%libre ({mid})"),
            ([low, mid], ["-c", "4M"], 2, f"CRITICAL - {letter[low]}: 3%libre ({low})"),
            ([low, mid], ["-c", "2MiB"], 0, f"OK - {letter[low]}: 3%libre ({low})"),
            ([low, mid], ["-c", "10%", "-c", "3M"], 2,
             f"CRITICAL - {letter[low]}: 3%libre ({low})"),
            ([low, mid], ["-c", "10%", "-c", "1M"], 0, f"OK - {letter[low]}: 3%libre ({low})"),
            ([ext4], ["-c", f"{ext4_free + 1}"], 2, f"CRITICAL - {letter[ext4]}: "),
            ([ext4], ["-c", f"{ext4_free}"], 0, f"OK - {letter[ext4]}: "),
            ([letter[low], share], ["-x", "ramdisk"], 0,
             f"OK - {letter[share]}: 50%libre ({share})"),
            ([share, "/media/zc-none"], [], 3, "UNKNOWN - /media/zc-none ...absent..."),
            ([low], ["-w", "1X"], 3, "UNKNOWN - seuil « 1X » invalide"),
        ]
        for chosen, more, want_code, want_status in cases:
            code, out, _ = run_check(args.check, *choose(chosen), *more)
            status = Report(out).status
            assert code == want_code and status.startswith("ZALVEK " + want_status), (
                chosen, more, code, out)

        step("a volume that never answers: the check ends within its pass and says so")
        code, out, seconds = run_check(args.check, "-d", dead, "-d", share, dead=dead)
        assert seconds < 5, seconds  # one pass has a 50 ms deadline; the rest is start-up
        report = Report(out)
        assert code == 2 and re.fullmatch(rf"ZALVEK CRITICAL - (\w: )?ne répond pas \({dead}\)|"
                                          rf"ZALVEK CRITICAL - {dead} ne répond pas",
                                          report.status), out
        code, out, _ = run_check(args.check, "-d", dead, "--stuck-unknown", dead=dead)
        assert code == 3 and "ne répond pas" in Report(out).status, out
        code, out, _ = run_check(args.check, "-d", share)
        assert code == 0, out  # not chosen, not reported
    finally:
        volumes.close()


def check_disk_figures(path, reserved_out):
    """(free, total) in bytes from check_disk's text and performance data."""
    command = [CHECK_DISK, "-w", "0", "-c", "0", "-u", "bytes", "-p", path]
    if reserved_out:
        command.insert(1, "-f")
    out = subprocess.run(command, capture_output=True, text=True, timeout=WAIT).stdout
    free = re.search(rf"free space: {re.escape(path)} (\d+)B ", out)
    total = re.search(rf"\| {re.escape(path)}=\d+B;[^;]*;[^;]*;0;(\d+)", out)
    assert free and total, out
    return int(free.group(1)), int(total.group(1))


def case_check_disk(args, work):
    volumes = Volumes(work, args.share)
    try:
        ours = standard_volumes(volumes)
        code, out, _ = run_check(args.check, *choose(ours), "-c", "0%")
        report = Report(out)
        assert code == 0, out
        for path in ours:
            value, _, _, _, _, total = report.perf[report.letter_of(path) + ":"]
            zalvek = (int(value), int(total))
            agreed = check_disk_figures(path, reserved_out=True)
            plain = check_disk_figures(path, reserved_out=False)
            st = os.statvfs(path)
            print(f"{path}: zalvek-check {zalvek}, check_disk -f {agreed}, check_disk {plain}")
            assert zalvek == agreed, (path, zalvek, agreed)
            # Without -f check_disk's total is the file system's size, root's reserve included.
            assert plain == (zalvek[0], st.f_blocks * st.f_frsize), (path, plain)
        ext4 = next(p for p, (kind, _) in ours.items() if kind == FIXED)
        st = os.statvfs(ext4)
        assert st.f_bfree > st.f_bavail, "the ext4 volume keeps blocks for root"

        step("a share that never answers: zalvek-check says so within its pass")
        dead = volumes.share("dead", 25600, 12800, answering=False)
        code, out, seconds = run_check(args.check, "-d", dead, dead=dead)
        assert code == 2 and "ne répond pas" in out and seconds < 5, (code, out, seconds)
        # check_disk waits in the file system's call, past its own time limit; shown, not judged.
        started = time.monotonic()
        try:
            done = subprocess.run([CHECK_DISK, "-t", "2", "-w", "5%", "-c", "2%", "-p", dead],
                                  capture_output=True, text=True, timeout=6)
            print(f"check_disk -t 2 on {dead}: exit code {done.returncode} after "
                  f"{time.monotonic() - started:.1f} s: {done.stdout.strip()}")
        except subprocess.TimeoutExpired:
            print(f"check_disk -t 2 on {dead}: still waiting after 6 s, killed")
        print(f"zalvek-check on {dead}: exit code {code} after {seconds:.2f} s")
    finally:
        volumes.close()


# --- Prometheus ---

def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def http_get(url):
    with urllib.request.urlopen(url, timeout=5) as response:
        return response.read().decode()


class Servers:
    def __init__(self):
        self.processes = []

    def start(self, name, command, log):
        out = open(log, "wb")
        process = subprocess.Popen(command, stdout=out, stderr=subprocess.STDOUT)
        self.processes.append((name, process, log))
        return process

    def stop(self):
        for name, process, log in reversed(self.processes):
            process.terminate()
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait(timeout=10)

    def logs(self):
        for name, _, log in self.processes:
            print(f"--- {name}'s log:\n" + open(log, errors="replace").read()[-3000:])


def query(base, expr):
    answer = json.loads(http_get(base + "/api/v1/query?" + urllib.parse.urlencode({"query": expr})))
    assert answer["status"] == "success", answer
    return answer["data"]["result"]


def case_prometheus(args, work):
    textdir = os.path.join(work, "textfile")
    os.makedirs(textdir)
    prom = os.path.join(textdir, "zalvek.prom")
    volumes, servers = Volumes(work, args.share), Servers()
    try:
        data = volumes.tmpfs("data", "64m")
        share = volumes.share("share", 25600, 12800)

        def write():
            code, out, _ = run_check(args.check, "--prometheus", prom, "-d", data, "-d", share,
                                     textfile=prom)
            assert (code, out) == (0, ""), (code, out)

        step("zalvek-check writes the textfile, promtool checks it")
        write()
        checked = subprocess.run(["promtool", "check", "metrics"], stdin=open(prom),
                                 capture_output=True, text=True, timeout=WAIT)
        assert checked.returncode == 0, checked.stdout + checked.stderr
        assert [n for n in os.listdir(textdir)] == ["zalvek.prom"], os.listdir(textdir)

        step("node_exporter serves it")
        node_port, prom_port = free_port(), free_port()
        servers.start("node_exporter", [
            "prometheus-node-exporter", f"--web.listen-address=127.0.0.1:{node_port}",
            "--collector.disable-defaults", "--collector.textfile",
            f"--collector.textfile.directory={textdir}"], os.path.join(work, "node.log"))
        node = f"http://127.0.0.1:{node_port}/metrics"
        metrics = wait_for("node_exporter's metrics", lambda: http_get(node))
        assert "node_textfile_scrape_error 0" in metrics, metrics
        free, total = byte_counts(os.statvfs(data))
        sample = re.search(rf'^zalvek_free_bytes{{kind="ramdisk",label="{data}",letter="\w:",'
                           rf'mountpoint="{data}"}} (\S+)$', metrics, re.M)
        assert sample and float(sample.group(1)) == free, metrics

        step("prometheus scrapes it every second")
        rules = os.path.join(work, "rules.yml")
        with open(rules, "w") as f:
            f.write(ALERT_RULES)
        config = os.path.join(work, "prometheus.yml")
        with open(config, "w") as f:
            f.write(PROMETHEUS_CONFIG.format(rules=rules, node=f"127.0.0.1:{node_port}"))
        for what, path in (("config", config), ("rules", rules)):
            checked = subprocess.run(["promtool", "check", what, path], capture_output=True,
                                     text=True, timeout=WAIT)
            assert checked.returncode == 0, checked.stdout + checked.stderr
        servers.start("prometheus", [
            "prometheus", f"--config.file={config}", f"--web.listen-address=127.0.0.1:{prom_port}",
            f"--storage.tsdb.path={os.path.join(work, 'tsdb')}"], os.path.join(work, "prom.log"))
        base = f"http://127.0.0.1:{prom_port}"
        wait_for("prometheus ready", lambda: http_get(base + "/-/ready"))

        def series(metric, path):
            result = query(base, f'{metric}{{mountpoint="{path}"}}')
            return result[0] if len(result) == 1 else None

        found = wait_for("the zalvek series through the HTTP API",
                         lambda: series("zalvek_free_bytes", data))
        assert float(found["value"][1]) == free, found
        assert found["metric"]["kind"] == "ramdisk" and found["metric"]["label"] == data, found
        assert float(series("zalvek_size_bytes", data)["value"][1]) == total
        assert float(series("zalvek_free_ratio", data)["value"][1]) == free / total
        share_free, share_total = byte_counts(os.statvfs(share))
        got = series("zalvek_free_bytes", share)
        assert got["metric"]["letter"] == "Z:" and got["metric"]["kind"] == "network", got
        assert float(got["value"][1]) == share_free == share_total // 2, got
        assert series("zalvek_stuck", data)["value"][1] == "0"
        assert series("zalvek_alert", data)["value"][1] == "0"
        assert not query(base, 'ALERTS{alertname="ZalvekFreeSpaceLow"}')

        step("the memory volume filled past 5 %: the alert rule fires")
        fill(data, 62)
        write()

        def firing():
            alerts = json.loads(http_get(base + "/api/v1/alerts"))["data"]["alerts"]
            return [a for a in alerts if a["labels"].get("mountpoint") == data
                    and a["state"] == "firing"]

        alert = wait_for("the alert firing", firing)[0]
        assert alert["labels"]["alertname"] == "ZalvekFreeSpaceLow", alert
        assert alert["annotations"]["summary"].startswith(f"{data} :"), alert
        assert series("zalvek_alert", data)["value"][1] == "1"
    except BaseException:
        servers.logs()
        raise
    finally:
        servers.stop()
        volumes.close()


PROMETHEUS_CONFIG = """\
global:
  scrape_interval: 1s
  evaluation_interval: 1s
rule_files: ["{rules}"]
scrape_configs:
  - job_name: node
    static_configs:
      - targets: ["{node}"]
"""

# The README's example rule.
ALERT_RULES = """\
groups:
  - name: zalvek
    rules:
      - alert: ZalvekFreeSpaceLow
        expr: zalvek_free_ratio{kind!="cdrom"} < 0.05
        labels:
          severity: critical
        annotations:
          summary: "{{ $labels.mountpoint }} : {{ $value | humanizePercentage }} libre"
"""

# --- Icinga 2 ---

ICINGA_CONFIG = """\
include <itl>
object CheckerComponent "checker" {{ }}
// Each check result as a record: service, state, output (status line and long output, on lines
// of their own), perfdata; a record begins with "@@".
object PerfdataWriter "results" {{
  service_perfdata_path = "{work}/results"
  service_temp_path = "{work}/results.tmp"
  host_perfdata_path = "{work}/hosts"
  host_temp_path = "{work}/hosts.tmp"
  service_format_template = "{template}"
  rotation_interval = 1s
}}
// The README's command definition.
object CheckCommand "zalvek" {{
  command = [ "{check}" ]
  arguments = {{
    "-w" = {{ value = "$zalvek_warning$"; repeat_key = true }}
    "-c" = {{ value = "$zalvek_critical$"; repeat_key = true }}
    "-d" = {{ value = "$zalvek_drives$"; repeat_key = true }}
    "-x" = {{ value = "$zalvek_exclude_kinds$"; repeat_key = true }}
    "--stuck-unknown" = {{ set_if = "$zalvek_stuck_unknown$" }}
  }}
}}
object Host "local" {{ check_command = "dummy" }}
template Service "every-second" {{
  host_name = "local"
  check_command = "zalvek"
  check_interval = 1s
  retry_interval = 1s
}}
object Service "low" {{
  import "every-second"
  vars.zalvek_drives = [ "{low}" ]
}}
object Service "mid" {{
  import "every-second"
  vars.zalvek_drives = [ "{mid}" ]
  vars.zalvek_warning = [ "10%", "10M" ]
  vars.zalvek_critical = [ "1%" ]
}}
object Service "dead" {{
  import "every-second"
  vars.zalvek_drives = [ "{dead}" ]
  vars.zalvek_stuck_unknown = true
}}
"""


RESULT_TEMPLATE = r"@@$service.name$\t$service.state_id$\t$service.output$\t$service.perfdata$"


def case_icinga(args, work):
    volumes, servers = Volumes(work, args.share), Servers()
    try:
        low = volumes.tmpfs("low", "64m")
        fill(low, 62)
        mid = volumes.tmpfs("mid", "64m")
        fill(mid, 58)
        dead = volumes.share("dead", 25600, 12800, answering=False)
        config = os.path.join(work, "icinga2.conf")
        with open(config, "w") as f:
            f.write(ICINGA_CONFIG.format(work=work, check=args.check, low=low, mid=mid,
                                         dead=dead, template=RESULT_TEMPLATE))
        state = os.path.join(work, "icinga2")
        for folder in ("data/icinga2", "log/icinga2", "cache/icinga2", "spool", "run/icinga2"):
            os.makedirs(os.path.join(state, folder))
        defines = {"RunAsUser": "root", "RunAsGroup": "root", "DataDir": f"{state}/data",
                   "LogDir": f"{state}/log", "CacheDir": f"{state}/cache",
                   "SpoolDir": f"{state}/spool", "InitRunDir": f"{state}/run",
                   "PidPath": f"{state}/run/icinga2/icinga2.pid",
                   "StatePath": f"{state}/data/icinga2.state",
                   "ObjectsPath": f"{state}/cache/icinga2.debug",
                   "VarsPath": f"{state}/cache/icinga2.vars",
                   "ModAttrPath": f"{state}/data/modified-attributes.conf"}
        step("icinga2 runs zalvek-check every second")
        servers.start("icinga2", ["icinga2", "daemon", "-c", config]
                      + [f"-D{k}={v}" for k, v in defines.items()],
                      os.path.join(work, "icinga.log"))

        def results():
            found = {}
            for name in sorted(os.listdir(work)):
                if name.startswith("results."):
                    text = open(os.path.join(work, name), encoding="utf-8").read()
                    for record in text.split("@@"):
                        parts = record.rstrip("\n").split("\t")
                        # A run whose volume missed the deadline on a busy machine: the next.
                        if len(parts) == 4 and not missed(parts[2], dead=dead):
                            found[parts[0]] = parts[1:]
            return found if {"low", "mid", "dead"} <= set(found) else None

        found = wait_for("a result of every service", results)
        servers.stop()
        for name, path, arguments in (("low", low, []),
                                      ("mid", mid, ["-w", "10%", "-w", "10M", "-c", "1%"]),
                                      ("dead", dead, ["--stuck-unknown"])):
            code, out, _ = run_check(args.check, "-d", path, *arguments, dead=dead)
            state_id, output, perfdata = found[name]
            print(f"{name}: {state_id} {output!r} {perfdata!r}")
            report = Report(out)
            assert int(state_id) == code, (name, found[name], out)
            # Icinga keeps the status line and the long output, and the performance data apart.
            assert output.split("\n")[0].rstrip() == report.status, (name, output, out)
            assert output.split("\n")[1:] == report.lines, (name, output, out)
            assert perfdata.replace("'", "") == out.split("\n")[0].partition(" | ")[2].replace(
                "'", ""), (name, perfdata, out)
        assert [int(found[name][0]) for name in ("low", "mid", "dead")] == [2, 1, 3], found
    except BaseException:
        servers.logs()
        raise
    finally:
        servers.stop()
        volumes.close()


CASES = {"plugin": case_plugin, "check_disk": case_check_disk, "prometheus": case_prometheus,
         "icinga": case_icinga}
TOOLS = {"plugin": [], "check_disk": [CHECK_DISK],
         "prometheus": ["prometheus", "promtool", "prometheus-node-exporter"],
         "icinga": ["icinga2"]}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--check", required=True)
    parser.add_argument("--share", required=True)
    parser.add_argument("case", choices=sorted(CASES))
    args = parser.parse_args()
    args.check, args.share = os.path.abspath(args.check), os.path.abspath(args.share)
    enter_namespace(TOOLS[args.case])
    if not os.path.exists("/dev/fuse"):
        skip("/dev/fuse is missing")
    with tempfile.TemporaryDirectory(prefix="zalvek-check-") as work:
        os.chmod(work, 0o755)
        CASES[args.case](args, work)
    print(f"{args.case}: passed", flush=True)


if __name__ == "__main__":
    main()
