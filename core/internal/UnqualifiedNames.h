// The layer's names as the layer's and the unit's own sources read them. The public headers
// keep these in namespace Qor, where the same names from a Windows program's headers (some of
// them macros) cannot clash with them; this header is never installed.
#pragma once

#include <QorWheel/Controls.h>
#include <QorWheel/SysUtils.h>

using Qor::Exception;
using Qor::GetTickCount;
using Qor::SetTickSource;
using Qor::TickTime;
using Qor::TTickSource;

inline constexpr std::uint16_t VK_BACK = Qor::Keys::Back, VK_TAB = Qor::Keys::Tab,
                               VK_RETURN = Qor::Keys::Return, VK_ESCAPE = Qor::Keys::Escape,
                               VK_SPACE = Qor::Keys::Space, VK_PRIOR = Qor::Keys::Prior,
                               VK_NEXT = Qor::Keys::Next, VK_END = Qor::Keys::End,
                               VK_HOME = Qor::Keys::Home, VK_LEFT = Qor::Keys::Left,
                               VK_UP = Qor::Keys::Up, VK_RIGHT = Qor::Keys::Right,
                               VK_DOWN = Qor::Keys::Down, VK_INSERT = Qor::Keys::Insert,
                               VK_DELETE = Qor::Keys::Delete;

inline constexpr int HTTRANSPARENT = Qor::HitTransparent;
inline constexpr int HTCLIENT = Qor::HitClient;
inline constexpr unsigned DLGC_WANTARROWS = Qor::DlgWantArrows;
