// The scene-graph node of a whole number: the quads of a frame, all cut from one glyph atlas.
//
// The renderers differ in what they draw. Qt's hardware renderers (OpenGL and the other RHI
// backends) draw any geometry: there the number is one QSGGeometryNode of textured quads on the
// atlas texture, which the batch renderer sends in one draw call. The software renderer draws
// only the node types it knows and skips a plain geometry node; there the number is one
// QSGRenderNode that copies the quads out of the atlas image with the renderer's own painter
// (one QSGImageNode per quad would also draw, but the software renderer's work per node made
// a hundred counters cost several times a hundred Text items). Positions that fade go, on the
// hardware renderers, under an opacity node per opacity, since no public material has
// per-vertex opacity; the painter sets each quad's opacity itself. A shade, which every frame of
// a split flap draws at its own opacity, is copied instead from the atlas's shade levels at full
// opacity, and the shades of neighbouring places that match are drawn as one quad: fewer nodes,
// batches and triangles for the renderer (on llvmpipe, CPU spent per triangle and per pixel).
#pragma once

#include <QorWheel/QorRollFrame.h>

#include <memory>

#include <QtQuick/QSGNode>

class QQuickWindow;
class QSGTexture;
class QorPainterQuadsNode;

class QorNumberNode : public QSGNode
{
public:
    explicit QorNumberNode(QQuickWindow* window);
    ~QorNumberNode() override;

    // Every quad's source rectangle is in the pixels of this atlas's image. Nodes of one window
    // that show the same atlas share one texture, so that the renderer batches them.
    void setAtlas(const std::shared_ptr<const QorGlyphAtlas>& atlas);
    void setQuads(const QVector<QorRollQuad>& quads);

private:
    const QVector<QorRollQuad>& batched(const QVector<QorRollQuad>& quads);
    QSGNode* group(int index, qreal opacity);
    void fillGeometry(QSGNode* group, const QVector<QorRollQuad>& quads, qreal opacity);

    QQuickWindow* m_window;
    QorPainterQuadsNode* m_painter = nullptr; // the software renderer's, else null
    std::shared_ptr<const QorGlyphAtlas> m_atlas;
    std::shared_ptr<QSGTexture> m_texture; // the hardware renderers', shared within the window
    QVector<QorRollQuad> m_batched;        // the hardware renderers' quads, kept for their room
};
