// A frame of the roll model as text, so that a table's expectation reads as the frame does.
#pragma once

#include <QorWheel/QorRollModel.h>

#include <QStringList>

#include <string>

// Each column's glyph; a rolling one as glyph/incoming@roll, and [wWidth] where only part of
// its advance is taken.
inline std::string describe(const QVector<QorRollColumn>& columns)
{
    QStringList parts;
    for (const QorRollColumn& c : columns) {
        QString s = c.glyph;
        if (c.roll != 0)
            s += QLatin1Char('/') + c.incoming + QLatin1Char('@') + QString::number(c.roll, 'f', 2);
        if (c.width != 1) s += QStringLiteral("[w%1]").arg(c.width, 0, 'f', 2);
        parts << s;
    }
    return parts.join(QLatin1Char(' ')).toStdString();
}
