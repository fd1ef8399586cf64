/*
 * Copies a window placement member by member between the stored structure and the Win32
 * WINDOWPLACEMENT, with one function for each direction, so a placement can be saved and later
 * handed back to the window layer.
 */
#pragma once
// The stored form of a window's place and the window layer's form of it.
#include "core/WindowPlacement.h"
#include "platform/ui/WinDefs.h"

inline SWindowPlacement FromWindowPlacement(const WINDOWPLACEMENT& wp)
{
    SWindowPlacement placement;
    placement.length = wp.length;
    placement.flags = wp.flags;
    placement.showCmd = wp.showCmd;
    placement.ptMinPosition = {wp.ptMinPosition.x, wp.ptMinPosition.y};
    placement.ptMaxPosition = {wp.ptMaxPosition.x, wp.ptMaxPosition.y};
    placement.rcNormalPosition = {wp.rcNormalPosition.left, wp.rcNormalPosition.top, wp.rcNormalPosition.right,
                                  wp.rcNormalPosition.bottom};
    return placement;
}

inline WINDOWPLACEMENT ToWindowPlacement(const SWindowPlacement& placement)
{
    WINDOWPLACEMENT wp;
    // The length comes from the stored value and is not set to sizeof(WINDOWPLACEMENT) here.
    // SetWindowPlacement needs that size in it, so the stored placement has to carry it.
    wp.length = placement.length;
    wp.flags = placement.flags;
    wp.showCmd = placement.showCmd;
    wp.ptMinPosition = POINT{placement.ptMinPosition.x, placement.ptMinPosition.y};
    wp.ptMaxPosition = POINT{placement.ptMaxPosition.x, placement.ptMaxPosition.y};
    wp.rcNormalPosition = RECT{placement.rcNormalPosition.left, placement.rcNormalPosition.top,
                               placement.rcNormalPosition.right, placement.rcNormalPosition.bottom};
    return wp;
}
