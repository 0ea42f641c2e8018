// Live objects, call counts and injected faults.
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/common/objects.h"

namespace plat::detail {
namespace {

// Tracks which objects are live, and counts calls by operation name so that chosen ones can fail.
// Two maps hold the live set, pointer to serial for lookup and serial to pointer for walking in
// creation order; Register, Retire and ResetCommon change both together. InjectFault stores a
// future call number and Enter compares it with the running count. Objects leaving the live set
// move to a list and are not deleted.
struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct OpState {
    int calls = 0;
    std::vector<std::pair<int, Result>> faults;  // (call number that fails, code)
};

struct Registry {
    uint64_t nextSerial = 1;
    std::unordered_map<const Object*, uint64_t> serialOf;
    std::map<uint64_t, Object*> bySerial;
    // Shells of retired objects and objects abandoned by a reset. They stay
    // reachable (and allocated) so that a stale handle never aliases a new
    // object and leak checkers see nothing lost.
    std::vector<Object*> retired;
    std::vector<Object*> abandoned;

    std::unordered_map<std::string, OpState, StringHash, std::equal_to<>> ops;
    // Sum of the faults lists over all operations; at 0, Enter skips the search. Change it with
    // each insert or erase.
    int pendingFaults = 0;
    std::vector<std::pair<int, int>> refusedModes;
};

Registry& R() {
    static Registry* registry = new Registry;  // never destroyed: used until exit
    return *registry;
}

}  // namespace

void Register(Object* object) {
    Registry& r = R();
    uint64_t serial = r.nextSerial++;
    r.serialOf[object] = serial;
    r.bySerial[serial] = object;
}

bool IsLive(const Object* object, Kind kind) {
    if (object == nullptr) return false;
    const Registry& r = R();
    // Searched by address first; kind is read only once the pointer is known to be registered.
    auto it = r.serialOf.find(object);
    return it != r.serialOf.end() && object->kind == kind;
}

void Retire(Object* object) {
    Registry& r = R();
    auto it = r.serialOf.find(object);
    if (it == r.serialOf.end()) return;
    // Uses the serial held by the iterator, so it must run before that entry is erased.
    r.bySerial.erase(it->second);
    r.serialOf.erase(it);
    object->refs = 0;
    // Free the heavy parts now; the shell is kept.
    if (object->kind == Kind::Surface) {
        auto* s = static_cast<Surface*>(object);
        // Swapping with an empty vector gives the memory back, where clear would keep the
        // capacity.
        std::vector<uint8_t>().swap(s->memory);
    } else if (object->kind == Kind::InputDevice) {
        std::deque<DeviceObjectData>().swap(static_cast<InputDevice*>(object)->records);
    } else if (object->kind == Kind::Clipper) {
        std::vector<Rect>().swap(static_cast<Clipper*>(object)->rects);
    }
    r.retired.push_back(object);
}

int LiveCount(Kind kind) {
    int n = 0;
    for (const auto& [serial, object] : R().bySerial)
        if (object->kind == kind) ++n;
    return n;
}

// Returns a copy of the list, so retiring objects while walking it does not disturb the loop.
std::vector<Object*> LiveOf(Kind kind) {
    std::vector<Object*> out;
    for (const auto& [serial, object] : R().bySerial)
        if (object->kind == kind) out.push_back(object);
    return out;
}

std::optional<Result> Enter(const char* op) {
    Registry& r = R();
    auto it = r.ops.find(std::string_view(op));
    if (it == r.ops.end()) it = r.ops.emplace(op, OpState{}).first;
    OpState& state = it->second;
    int call = ++state.calls;
    if (r.pendingFaults == 0 || state.faults.empty()) return std::nullopt;
    for (auto f = state.faults.begin(); f != state.faults.end(); ++f) {
        if (f->first == call) {
            Result code = f->second;
            state.faults.erase(f);
            --r.pendingFaults;
            return code;
        }
    }
    return std::nullopt;
}

void CountCall(const char* op) {
    Registry& r = R();
    auto it = r.ops.find(std::string_view(op));
    if (it == r.ops.end()) it = r.ops.emplace(op, OpState{}).first;
    ++it->second.calls;
}

void InjectFault(const std::string& op, int occurrence, Result code) {
    if (occurrence < 1) return;
    Registry& r = R();
    OpState& state = r.ops[op];
    // Counted from now: with 3 calls made, occurrence 2 is stored as 5, and the second call from
    // here fails.
    state.faults.emplace_back(state.calls + occurrence, code);
    ++r.pendingFaults;
}

int CallCount(const std::string& op) {
    const Registry& r = R();
    auto it = r.ops.find(std::string_view(op));
    return it == r.ops.end() ? 0 : it->second.calls;
}

void RefuseMode(int width, int height) { R().refusedModes.emplace_back(width, height); }

bool ModeRefused(int width, int height) {
    const auto& modes = R().refusedModes;
    return std::find(modes.begin(), modes.end(), std::make_pair(width, height)) != modes.end();
}

void ResetCommon() {
    Registry& r = R();
    // Done before the maps are cleared, as bySerial is the last list of these objects. nextSerial
    // runs on, so serials do not repeat after a reset.
    for (const auto& [serial, object] : r.bySerial) r.abandoned.push_back(object);
    r.bySerial.clear();
    r.serialOf.clear();
    r.ops.clear();
    r.pendingFaults = 0;
    r.refusedModes.clear();
    ResetDisplay();
    ResetWindows();
    ResetInput();
}

}  // namespace plat::detail
