// Numeric ids of Veloria.scr's resources; the pictures' files are RCDATA resources named by file
// (assets/embedded_assets.h). Included by the resource scripts, so only #defines.
#pragma once

// The program's icon: the lowest icon id, so Windows shows it for the file.
#define IDI_VELORIA 1
// The link label's pointer.
#define IDC_LINK 2
