#include "SystemReason.h"

#include <cstring>

#include <locale.h>

QString systemReason(int error)
{
    // The C locale's texts are the untranslated English ones; made once, never freed.
    static const locale_t english = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const char* text = english ? strerror_l(error, english) : nullptr;
    if (!text || !*text)
        return QStringLiteral("System error %1").arg(error);
    return QString::fromLocal8Bit(text);
}
