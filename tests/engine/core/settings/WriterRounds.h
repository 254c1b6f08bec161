#pragma once
// What the writer program stores in each round of the crash test, shared with
// the test that checks it: round i sets "slot.<i % kSlots>" = i and
// "blob.<i % kSlots>" = Payload(i), then "counter" = i, then acknowledges i.
#include "engine/core/SettingsStore.h"

#include <string>

namespace settings_test {

inline constexpr const char* kCounterKey = "counter";
inline constexpr int kSlots = 32;
// Large enough that the WAL passes its checkpoint size within a few hundred rounds.
inline constexpr int kBlobSize = 1500;

inline std::string Payload(int i, int size) {
    std::string s = "payload " + std::to_string(i) + ":";
    while (static_cast<int>(s.size()) < size)
        s += static_cast<char>('a' + (s.size() * 7 + static_cast<unsigned>(i)) % 26);
    return s;
}

inline std::string SlotKey(int i) { return "slot." + std::to_string(i % kSlots); }
inline std::string BlobKey(int i) { return "blob." + std::to_string(i % kSlots); }

inline bool WriteRound(engine::SettingsStore& store, int i) {
    return store.SetInt(SlotKey(i), i) && store.SetString(BlobKey(i), Payload(i, kBlobSize)) &&
           store.SetInt(kCounterKey, i);
}

}  // namespace settings_test
