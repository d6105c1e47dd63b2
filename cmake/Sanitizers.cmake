# ZALVEK_SANITIZE=ON: AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer, every
# report fatal. ZALVEK_SANITIZE=thread: ThreadSanitizer.
if(ZALVEK_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(ZALVEK_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()
