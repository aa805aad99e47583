/*
 * Holds the two Lua chunks of the host's start-up as string literals. The first acts only while
 * lbind_quarn is nil, so a second run in the same state keeps the existing table and the ticks set
 * on it. It copies the three natives into locals before clearing their globals, which lets the
 * table go on using them once the names are gone.
 */
#include "layer/engine/QuarnBootstrapChunks.h"

namespace quarn {

// The Lua text is kept exactly as the host has always sent it (CR LF line ends, tab indents): games and tools
// compare chunk sources, so not a byte may change.
const char* const kLbindQuarnInitChunk =
    "\r\n\t\t\t\tif _G.lbind_quarn == nil then\r\n\t\t\t\t\tlocal do_collect = _G.__lbind__collect__\r\n\t\t\t\t\tlocal do_step_collect = _G.__lbind__step_collect__\r\n\t\t\t\t\tlocal get_objects_ref_info = _G.__lbind__objects_ref_info__\r\n\t\t\t\t\t_G.lbind_quarn = \r\n\t\t\t\t\t{\r\n\t\t\t\t\t\tcollect = do_collect,\r\n\t\t\t\t\t\tstep_collect = do_step_collect,\r\n\t\t\t\t\t}\r\n\r\n\t\t\t\t\t_G.lbind_quarn.get_object_info = function()\r\n\t\t\t\t\t\tlocal objectsBackMap, funcMap, funcRefMap, delegateMap = get_objects_ref_info()\r\n\t\t\t\t\t\treturn \r\n\t\t\t\t\t\t{\r\n\t\t\t\t\t\t\tobjectsBackMap = objectsBackMap,\r\n\t\t\t\t\t\t\tfuncMap = funcMap,\r\n\t\t\t\t\t\t\tfuncRefMap = funcRefMap,\r\n\t\t\t\t\t\t\tdelegateMap = delegateMap,\r\n\t\t\t\t\t\t}\r\n\t\t\t\t\tend\r\n\r\n\t\t\t\t\tlocal lbind_quarn = _G.lbind_quarn\r\n\t\t\t\t\t_G.lbind_quarn.__event_func__ = function(tp)\r\n\t\t\t\t\t\tif tp == 2 then\r\n\t\t\t\t\t\t\tif lbind_quarn.LateTick then\r\n\t\t\t\t\t\t\t\tlbind_quarn.LateTick()\r\n\t\t\t\t\t\t\tend\r\n\t\t\t\t\t\telseif tp == 3 then\r\n\t\t\t\t\t\t\tif lbind_quarn.FixedTick then\r\n\t\t\t\t\t\t\t\tlbind_quarn.FixedTick()\r\n\t\t\t\t\t\t\tend\r\n\t\t\t\t\t\tend\r\n\t\t\t\t\tend\r\n\r\n\t\t\t\t\t_G.__lbind__collect__ = nil\r\n\t\t\t\t\t_G.__lbind__step_collect__ = nil\r\n\t\t\t\t\t_G.__lbind__objects_ref_info__ = nil\r\n\t\t\t\tend\r\n\t\t\t\t";

// Unlike the first chunk, this one has no nil check: each run replaces platform_task with a new
// table, and fields added to the old one are lost. Its functions return no value.
const char* const kPlatformTaskInitChunk =
    "\r\n\t\t\t\t_G.platform_task = \r\n\t\t\t\t{\r\n\t\t\t\t\tset_callback = function(...) end,\r\n\t\t\t\t\texecute = function(...) end,\r\n\t\t\t\t}\r\n\t\t\t\t";

}  // namespace quarn
