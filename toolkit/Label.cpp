#include "toolkit/Label.h"

#include "toolkit/Backend.h"

namespace zalvek {

void Label::setText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  notify(Property::Text);
}

void Label::setTextColour(Colour c) {
  if (c == textColour_) return;
  textColour_ = c;
  notify(Property::TextColour);
}

std::unique_ptr<ControlPeer> Label::makePeer(Backend& backend) { return backend.createPeer(*this); }

}  // namespace zalvek
