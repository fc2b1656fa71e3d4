// Stands in for a Windows program's headers, which come before ours there: the names that they
// declare (some as macros) must not clash with anything in the QorWheel headers.
#pragma once

#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define HTTRANSPARENT (-1)
#define HTCLIENT 1
#define DLGC_WANTARROWS 0x0001

extern "C" unsigned long GetTickCount(void);
class Exception
{
};
