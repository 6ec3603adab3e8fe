#pragma once

#include <QString>

// The system's reason for the error number error, always in English. The program's messages
// and the window are English; a reason in the user's language (the C library's or Qt's
// translation) would put two languages into one message.
QString systemReason(int error);
