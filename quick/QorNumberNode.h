// The scene-graph node of a whole number: the quads of a frame, all cut from one glyph texture.
//
// The renderers differ in what they draw. Qt's hardware renderers (OpenGL and the other RHI
// backends) draw any geometry, so there the number is one QSGGeometryNode of textured quads and
// the batch renderer sends it in one draw call. The software renderer draws only the node types
// that it knows, and skips a plain geometry node; there each quad is a QSGImageNode on the same
// texture, which it draws as a cut-out of the image. Positions that fade in or out go under an
// opacity node per opacity, since neither renderer has a public material with per-vertex opacity.
#pragma once

#include "QorGlyphQuads.h"

#include <QtQuick/QSGNode>

class QQuickWindow;
class QSGTexture;

class QorNumberNode : public QSGNode
{
public:
    explicit QorNumberNode(QQuickWindow* window);
    ~QorNumberNode() override;

    // Takes the texture; every quad's source rectangle is in its pixels.
    void setTexture(QSGTexture* texture);
    QSGTexture* texture() const { return m_texture; }
    void setQuads(const QVector<QorGlyphQuad>& quads);

private:
    QSGNode* group(int index, qreal opacity);
    void fillGeometry(QSGNode* group, const QVector<const QorGlyphQuad*>& quads);
    void fillImages(QSGNode* group, const QVector<const QorGlyphQuad*>& quads);

    QQuickWindow* m_window;
    bool m_software;
    QSGTexture* m_texture = nullptr;
};
