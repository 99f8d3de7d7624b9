// The intro's desktop snapshot on Wayland: one frame of an output through wlr-screencopy, in
// shared memory, without the cursor.
#pragma once

namespace veloria {

class MemoryPicture;
class WaylandConnection;
struct WaylandOutput;

// The output's width x height pixels from (x, y) into the picture at (0, 0). False, and the picture
// untouched, where the compositor offers no screencopy, refuses the copy, or does not answer in
// time.
bool CopyOutput(WaylandConnection& connection, WaylandOutput& output, MemoryPicture& picture, int x, int y, int width,
                int height);

}  // namespace veloria
