#pragma once

#include <QString>

// The About box that F1 opens: what the program is, its version and licence, the keys, and where
// the manual is. Rich text.
QString aboutText();
