#include "QorNumberNode.h"

#include <QtCore/QVarLengthArray>
#include <QtGui/QPainter>
#include <QtQuick/QQuickWindow>
#include <QtQuick/QSGGeometryNode>
#include <QtQuick/QSGOpacityNode>
#include <QtQuick/QSGRenderNode>
#include <QtQuick/QSGRendererInterface>
#include <QtQuick/QSGTexture>
#include <QtQuick/QSGTextureMaterial>

#include <algorithm>

namespace {

// The window's texture of an atlas: made once, shared by every node that shows the atlas, and
// freed with the last of them. Render thread only.
std::shared_ptr<QSGTexture> textureOf(QQuickWindow* window,
                                      const std::shared_ptr<const QorGlyphAtlas>& atlas)
{
    thread_local QHash<QPair<QQuickWindow*, const QorGlyphAtlas*>, std::weak_ptr<QSGTexture>>
        textures;
    const auto key = qMakePair(window, atlas.get());
    if (auto texture = textures.value(key).lock()) return texture;
    // Entries of freed textures go, so that the table holds only what nodes hold.
    for (auto it = textures.begin(); it != textures.end();)
        it = it->expired() ? textures.erase(it) : std::next(it);
    std::shared_ptr<QSGTexture> texture(window->createTextureFromImage(atlas->image()));
    texture->setFiltering(QSGTexture::Nearest);
    textures.insert(key, texture);
    return texture;
}

} // namespace

// Copies the quads out of the atlas image with the software renderer's painter.
class QorPainterQuadsNode : public QSGRenderNode
{
public:
    explicit QorPainterQuadsNode(QQuickWindow* window) : m_window(window) {}

    void setImage(const QImage& image)
    {
        m_image = image;
        markDirty(DirtyMaterial);
    }
    void setQuads(const QVector<QorRollQuad>& quads)
    {
        if (quads == m_quads) return; // nothing to draw again
        // Copied into this node's own room: sharing the frame's list would make the frame's next
        // layout allocate anew, and this copy free the old one.
        m_quads.resize(quads.size());
        std::copy(quads.cbegin(), quads.cend(), m_quads.begin());
        m_bounds = {};
        for (const QorRollQuad& quad : quads)
            m_bounds |= quad.target;
        markDirty(DirtyMaterial);
    }

    void render(const RenderState* state) override
    {
        auto* painter = static_cast<QPainter*>(m_window->rendererInterface()->getResource(
            m_window, QSGRendererInterface::PainterResource));
        if (!painter) return;
        painter->save();
        // The clip goes first: setClipRegion takes the transform that stands.
        if (const QRegion* clip = state->clipRegion(); clip && !clip->isEmpty())
            painter->setClipRegion(*clip, Qt::ReplaceClip);
        painter->setTransform(matrix()->toTransform());
        const qreal inherited = inheritedOpacity();
        qreal opacity = -1;
        for (const QorRollQuad& quad : std::as_const(m_quads)) {
            // Set only when it changes: each change makes the painter check its state again.
            if (quad.opacity != opacity) painter->setOpacity(inherited * (opacity = quad.opacity));
            painter->drawImage(quad.target, m_image, quad.source);
        }
        painter->restore();
    }
    StateFlags changedStates() const override { return {}; }
    RenderingFlags flags() const override { return BoundedRectRendering; }
    QRectF rect() const override { return m_bounds; }

private:
    QQuickWindow* m_window;
    QImage m_image;
    QVector<QorRollQuad> m_quads;
    QRectF m_bounds;
};

QorNumberNode::QorNumberNode(QQuickWindow* window) : m_window(window)
{
    if (window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software) {
        m_painter = new QorPainterQuadsNode(window);
        appendChildNode(m_painter);
    }
}

// The children only point at the texture; none of them deletes or reads it on the way out.
QorNumberNode::~QorNumberNode() = default;

void QorNumberNode::setAtlas(const std::shared_ptr<const QorGlyphAtlas>& atlas)
{
    if (atlas == m_atlas) return;
    m_atlas = atlas;
    if (m_painter) {
        m_painter->setImage(atlas->image());
        return;
    }
    // Every batch names the old texture: start them afresh.
    while (QSGNode* child = firstChild()) {
        removeChildNode(child);
        delete child;
    }
    m_texture = textureOf(m_window, atlas);
}

void QorNumberNode::setQuads(const QVector<QorRollQuad>& frameQuads)
{
    if (m_painter) {
        m_painter->setQuads(frameQuads);
        return;
    }
    const QVector<QorRollQuad>& quads = batched(frameQuads);
    // Fully opaque quads first, then one group per opacity of the positions that fade; on the
    // stack, as this runs for every item at every frame.
    QVarLengthArray<qreal, 8> opacities{1};
    for (const QorRollQuad& quad : quads)
        if (!opacities.contains(quad.opacity)) opacities.append(quad.opacity);
    for (int index = 0; index < opacities.size(); ++index)
        fillGeometry(group(index, opacities[index]), quads, opacities[index]);
    while (childCount() > opacities.size()) {
        QSGNode* extra = lastChild();
        removeChildNode(extra);
        delete extra;
    }
}

// The frame's quads as the hardware renderers draw them: a shade at any opacity as an opaque copy
// of its level where the atlas has levels, and after every glyph, since a shade lies over the
// glyphs of its own place only; a shade that continues the one before it on the same rows, from
// the same pixels of the atlas, at the same opacity, stretches that one instead. Every column of a
// shade strip is the same, so the pixels are those of the quads apart.
const QVector<QorRollQuad>& QorNumberNode::batched(const QVector<QorRollQuad>& quads)
{
    m_batched.clear();
    for (const QorRollQuad& quad : quads)
        if (quad.role != QorRolling::ShadeRole) m_batched.append(quad);
    // A shade drawn opaque goes with the opaque glyphs, so under those of a place that fades.
    const bool fading = std::any_of(m_batched.cbegin(), m_batched.cend(),
                                    [](const QorRollQuad& quad) { return quad.opacity != 1; });
    const QRect levels = fading ? QRect() : m_atlas->shadeLevels().ink;
    const qsizetype glyphs = m_batched.size();
    for (QorRollQuad quad : quads) {
        if (quad.role != QorRolling::ShadeRole) continue;
        if (!levels.isEmpty()) {
            const qreal x =
                levels.left() + std::clamp(int(std::lround(quad.opacity * 255)), 0, 255);
            // Every row of a level is alike: any row of it, inside, with no neighbour reached.
            quad.source = QRectF(x + 0.25, levels.top() + 0.25, 0.5, levels.height() - 0.5);
            quad.opacity = 1;
        }
        if (m_batched.size() > glyphs) {
            QorRollQuad& last = m_batched.last();
            if (last.opacity == quad.opacity && last.target.right() == quad.target.left() &&
                last.target.top() == quad.target.top() &&
                last.target.bottom() == quad.target.bottom() &&
                last.source.left() == quad.source.left() &&
                last.source.top() == quad.source.top() &&
                last.source.bottom() == quad.source.bottom()) {
                last.target.setRight(quad.target.right());
                continue;
            }
        }
        m_batched.append(quad);
    }
    return m_batched;
}

// The index-th child: an opacity node over the batch that draws its quads.
QSGNode* QorNumberNode::group(int index, qreal opacity)
{
    auto* node = static_cast<QSGOpacityNode*>(childAtIndex(index));
    if (!node) {
        node = new QSGOpacityNode;
        auto* geometryNode = new QSGGeometryNode;
        auto* geometry = new QSGGeometry(QSGGeometry::defaultAttributes_TexturedPoint2D(), 0);
        geometry->setDrawingMode(QSGGeometry::DrawTriangles);
        geometryNode->setGeometry(geometry);
        geometryNode->setFlag(OwnsGeometry);
        auto* material = new QSGTextureMaterial;
        material->setTexture(m_texture.get());
        material->setFiltering(QSGTexture::Nearest);
        geometryNode->setMaterial(material);
        geometryNode->setFlag(OwnsMaterial);
        node->appendChildNode(geometryNode);
        appendChildNode(node);
    }
    node->setOpacity(opacity);
    return node;
}

void QorNumberNode::fillGeometry(QSGNode* group, const QVector<QorRollQuad>& quads, qreal opacity)
{
    auto* node = static_cast<QSGGeometryNode*>(group->firstChild());
    QSGGeometry* geometry = node->geometry();
    const auto count = std::count_if(quads.cbegin(), quads.cend(), [opacity](const QorRollQuad& q) {
        return q.opacity == opacity;
    });
    if (geometry->vertexCount() != count * 6) geometry->allocate(int(count * 6));
    const QSizeF size = m_texture->textureSize();
    const QRectF sub = m_texture->normalizedTextureSubRect();
    const auto tex = [&](qreal x, qreal y) {
        return QPointF(sub.x() + x / size.width() * sub.width(),
                       sub.y() + y / size.height() * sub.height());
    };
    QSGGeometry::TexturedPoint2D* v = geometry->vertexDataAsTexturedPoint2D();
    for (const QorRollQuad& quad : quads) {
        if (quad.opacity != opacity) continue;
        const QRectF& t = quad.target;
        const QPointF s0 = tex(quad.source.left(), quad.source.top());
        const QPointF s1 = tex(quad.source.right(), quad.source.bottom());
        const auto set = [](QSGGeometry::TexturedPoint2D& p, QPointF at, QPointF st) {
            p.set(float(at.x()), float(at.y()), float(st.x()), float(st.y()));
        };
        set(v[0], t.topLeft(), s0);
        set(v[1], t.topRight(), {s1.x(), s0.y()});
        set(v[2], t.bottomLeft(), {s0.x(), s1.y()});
        set(v[3], t.topRight(), {s1.x(), s0.y()});
        set(v[4], t.bottomRight(), s1);
        set(v[5], t.bottomLeft(), {s0.x(), s1.y()});
        v += 6;
    }
    node->markDirty(QSGNode::DirtyGeometry);
}
