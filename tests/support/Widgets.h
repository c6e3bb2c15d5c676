#pragma once

// Finding a window's controls by object name in tests.

#include <QWidget>
#include <gtest/gtest.h>

namespace testsupport {

// The child of that type and name; a test failure (and null) when the window has none.
template <typename W>
W* child(QWidget* parent, const char* name)
{
    W* w = parent->findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

} // namespace testsupport
