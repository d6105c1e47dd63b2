/*
 * Stores a label's text and colour through assign, naming the Property concerned; the backend
 * creates its peer.
 */
#include "toolkit/Label.h"

#include "toolkit/Backend.h"

namespace zalvek {

void Label::setText(std::string text) { assign(text_, std::move(text), Property::Text); }

void Label::setTextColour(Colour c) { assign(textColour_, c, Property::TextColour); }

std::unique_ptr<ControlPeer> Label::makePeer(Backend& backend) { return backend.createPeer(*this); }

}  // namespace zalvek
