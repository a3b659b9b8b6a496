#include "runner/SafeText.h"

#include <QList>

namespace {

// Characters that change the order or direction of what follows them; format characters (soft hyphens,
// zero-width spaces) are left out as well, except the joiner that emoji sequences need.
bool leftOut(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return (category == QChar::Other_Format && c != 0x200d) || category == QChar::Other_Surrogate
           || (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
}

} // namespace

QString safeText(const QString &text, int maxLength)
{
    QList<char32_t> kept;
    bool space = false;
    for (char32_t c : text.toUcs4()) {
        if (QChar::isSpace(c) || QChar::category(c) == QChar::Other_Control) {
            space = !kept.isEmpty();
            continue;
        }
        if (leftOut(c))
            continue;
        if (space)
            kept.append(U' ');
        space = false;
        kept.append(c);
        // Enough is kept to know that the text is cut: a name of a megabyte costs no more than a short one.
        if (kept.size() > maxLength)
            break;
    }
    if (maxLength > 0 && kept.size() > maxLength) {
        kept.resize(maxLength - 1);
        kept.append(U'\u2026');
    }
    return QString::fromUcs4(kept.constData(), kept.size());
}
