#pragma once
// The two Lua chunks the host runs in the start callback. The first builds the `lbind_quarn` table (collect,
// step_collect, get_object_info, the event function) from the three native functions and removes those from the
// globals; the second installs the `platform_task` table whose functions do nothing.

namespace quarn {

inline constexpr const char* kLbindQuarnInitChunkName = "lbind_quarn - init";
inline constexpr const char* kPlatformTaskInitChunkName = "platform_task - init";

extern const char* const kLbindQuarnInitChunk;
extern const char* const kPlatformTaskInitChunk;

}  // namespace quarn
