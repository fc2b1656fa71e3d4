// Where each glyph of a roll's frame lands on the item: quads cut out of the atlas, the rolling
// ones cut at the edges of the line by their texture rectangle rather than by a clip. Quads sit
// on whole device pixels, as text does: each is a plain copy of atlas pixels, which every
// renderer draws fast and sharp.
#pragma once

#include "QorGlyphAtlas.h"

#include <QorWheel/QorRollModel.h>

#include <QtCore/QVector>

struct QorGlyphQuad
{
    QRectF target; // logical pixels in the item
    QRectF source; // pixels of the atlas image
    qreal opacity = 1;
};

// The frame's width: each position's advance, blended from glyph to incoming as it rolls and
// scaled by its width while it enters or leaves.
qreal qorFrameWidth(const QVector<QorRollColumn>& columns, const QorGlyphAtlas& atlas);

// The quads of a frame whose line starts at topLeft.
QVector<QorGlyphQuad> qorGlyphQuads(const QVector<QorRollColumn>& columns,
                                    const QorGlyphAtlas& atlas, QPointF topLeft);
