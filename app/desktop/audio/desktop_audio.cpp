// DesktopAudio, for now silent: opens nothing and plays nothing.
#include "app/desktop/audio/desktop_audio.h"

namespace desktop {

struct DesktopAudio::Impl {};

std::unique_ptr<DesktopAudio> DesktopAudio::Open(std::string&) {
    return std::unique_ptr<DesktopAudio>(new DesktopAudio(std::make_unique<Impl>()));
}
DesktopAudio::DesktopAudio(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
DesktopAudio::~DesktopAudio() = default;

void DesktopAudio::Update() {}

}  // namespace desktop
