// Sound on the headless back end: every effect started is recorded.
#include <vector>

#include "platform/headless/headless.h"
#include "platform/sound.h"

namespace plat {

namespace {
std::vector<int>& Played() {
    static std::vector<int> played;
    return played;
}
}  // namespace

void PlayEffectSound(int effect) { Played().push_back(effect); }

namespace headless {
const std::vector<int>& PlayedEffects() { return Played(); }
void ClearPlayedEffects() { Played().clear(); }
}  // namespace headless

}  // namespace plat
