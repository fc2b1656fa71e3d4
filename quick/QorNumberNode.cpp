#include "QorNumberNode.h"

#include <QtQuick/QQuickWindow>
#include <QtQuick/QSGGeometryNode>
#include <QtQuick/QSGImageNode>
#include <QtQuick/QSGOpacityNode>
#include <QtQuick/QSGRendererInterface>
#include <QtQuick/QSGTexture>
#include <QtQuick/QSGTextureMaterial>

#include <algorithm>

QorNumberNode::QorNumberNode(QQuickWindow* window)
    : m_window(window),
      m_software(window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software)
{
}

QorNumberNode::~QorNumberNode()
{
    // The children only point at the texture; none of them deletes or reads it on the way out.
    delete m_texture;
}

void QorNumberNode::setTexture(QSGTexture* texture)
{
    if (texture == m_texture) return;
    // Every batch names the old texture: start them afresh.
    while (QSGNode* child = firstChild()) {
        removeChildNode(child);
        delete child;
    }
    delete m_texture;
    m_texture = texture;
    m_texture->setFiltering(QSGTexture::Linear);
}

void QorNumberNode::setQuads(const QVector<QorGlyphQuad>& quads)
{
    // Fully opaque quads first, then one group per opacity of the positions that fade.
    QVector<qreal> opacities{1};
    for (const QorGlyphQuad& quad : quads)
        if (!opacities.contains(quad.opacity)) opacities.append(quad.opacity);
    for (int index = 0; index < opacities.size(); ++index) {
        QVector<const QorGlyphQuad*> members;
        for (const QorGlyphQuad& quad : quads)
            if (quad.opacity == opacities[index]) members.append(&quad);
        QSGNode* batch = group(index, opacities[index]);
        if (m_software)
            fillImages(batch, members);
        else
            fillGeometry(batch, members);
    }
    while (childCount() > opacities.size()) {
        QSGNode* extra = lastChild();
        removeChildNode(extra);
        delete extra;
    }
}

// The index-th child: an opacity node over the batch that draws its quads.
QSGNode* QorNumberNode::group(int index, qreal opacity)
{
    auto* node = static_cast<QSGOpacityNode*>(childAtIndex(index));
    if (!node) {
        node = new QSGOpacityNode;
        node->setFlag(OwnedByParent);
        if (!m_software) {
            auto* geometryNode = new QSGGeometryNode;
            auto* geometry = new QSGGeometry(QSGGeometry::defaultAttributes_TexturedPoint2D(), 0);
            geometry->setDrawingMode(QSGGeometry::DrawTriangles);
            geometryNode->setGeometry(geometry);
            geometryNode->setFlag(OwnsGeometry);
            auto* material = new QSGTextureMaterial;
            material->setTexture(m_texture);
            material->setFiltering(QSGTexture::Linear);
            geometryNode->setMaterial(material);
            geometryNode->setFlag(OwnsMaterial);
            node->appendChildNode(geometryNode);
        }
        appendChildNode(node);
    }
    node->setOpacity(opacity);
    return node;
}

void QorNumberNode::fillGeometry(QSGNode* group, const QVector<const QorGlyphQuad*>& quads)
{
    auto* node = static_cast<QSGGeometryNode*>(group->firstChild());
    QSGGeometry* geometry = node->geometry();
    if (geometry->vertexCount() != quads.size() * 6) geometry->allocate(quads.size() * 6);
    const QSizeF size = m_texture->textureSize();
    const QRectF sub = m_texture->normalizedTextureSubRect();
    const auto tex = [&](qreal x, qreal y) {
        return QPointF(sub.x() + x / size.width() * sub.width(),
                       sub.y() + y / size.height() * sub.height());
    };
    QSGGeometry::TexturedPoint2D* v = geometry->vertexDataAsTexturedPoint2D();
    for (const QorGlyphQuad* quad : quads) {
        const QRectF& t = quad->target;
        const QPointF s0 = tex(quad->source.left(), quad->source.top());
        const QPointF s1 = tex(quad->source.right(), quad->source.bottom());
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

void QorNumberNode::fillImages(QSGNode* group, const QVector<const QorGlyphQuad*>& quads)
{
    while (group->childCount() > quads.size()) {
        QSGNode* extra = group->lastChild();
        group->removeChildNode(extra);
        delete extra;
    }
    while (group->childCount() < quads.size()) {
        QSGImageNode* image = m_window->createImageNode();
        image->setTexture(m_texture);
        image->setOwnsTexture(false);
        image->setFiltering(QSGTexture::Linear);
        image->setFlag(OwnedByParent);
        group->appendChildNode(image);
    }
    QSGNode* child = group->firstChild();
    for (const QorGlyphQuad* quad : quads) {
        auto* image = static_cast<QSGImageNode*>(child);
        image->setRect(quad->target);
        image->setSourceRect(quad->source);
        child = child->nextSibling();
    }
}
