// Text of the GL device: each line is drawn by QPainter into an image once, kept as a texture
// while it is in use, and drawn as a blended screen quad in the caller's colour.
#include <QFont>
#include <QPainter>

#include "shared/Vertex.h"
#include "viewer/render/GlDevice.h"
#include "viewer/render/GlTexture.h"

namespace orvalis::viewer {

namespace {
// Counts entries, not bytes. A text that changes each frame takes a new entry each time.
constexpr size_t TextCacheSize = 256;

class GlFont final : public Font {
  public:
    explicit GlFont(QFont font) : font_(std::move(font)) {}
    const QFont& font() const { return font_; }

  private:
    QFont font_;
};

QImage RenderLine(const QFont& font, const QString& text, int width, int height) {
    // Straight alpha suits the SrcAlpha and InvSrcAlpha blend in DrawText; premultiplied pixels
    // would be scaled by alpha twice, darkening glyph edges.
    QImage image(width, height, QImage::Format_ARGB32);
    // A new QImage is uninitialised, so without this the gaps between glyphs would show garbage.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setFont(font);
    // White times the vertex colour gives that colour, so one cached image serves all colours.
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, width, height), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    return image;
}
} // namespace

std::unique_ptr<Font> GlDevice::CreateFont(const std::string& family, int pointSize, bool bold) {
    QFont font;
    // The closest installed face stands in when the family is missing.
    font.setFamilies({QString::fromStdString(family), QStringLiteral("DejaVu Sans")});
    // Converts points to pixels at 96 per inch: 12 becomes 16, and 10 becomes 13, rounded down.
    // Multiplying first matters, as 96 / 72 alone is 1 in integers.
    font.setPixelSize(pointSize * 96 / 72);
    font.setBold(bold);
    return std::make_unique<GlFont>(font);
}

const GlDevice::TextEntry& GlDevice::TextTexture(Font& font, std::string_view text, int width, int height) {
    for (auto it = textCache_.begin(); it != textCache_.end(); ++it) {
        const TextEntry& e = **it;
        if (e.font == &font && e.width == width && e.height == height && e.text == text) {
            // Relinks the node at the front without copying the entry, keeping the list in order
            // of use.
            textCache_.splice(textCache_.begin(), textCache_, it);
            return *textCache_.front();
        }
    }
    auto entry = std::make_unique<TextEntry>();
    entry->font = &font;
    entry->text = std::string(text);
    entry->width = width;
    entry->height = height;
    const QImage image =
        RenderLine(static_cast<GlFont&>(font).font(), QString::fromStdString(entry->text), width, height);
    auto texture = CreateTexture(TextureImage{image, SurfaceFormat::A8R8G8B8});
    if (texture) entry->texture = *texture;
    textCache_.push_front(std::move(entry));
    // The new entry is at the front, so this drops the least recently used one and not the one
    // returned.
    if (textCache_.size() > TextCacheSize) textCache_.pop_back();
    return *textCache_.front();
}

void GlDevice::DrawText(Font& font, std::string_view text, const Rect& rect, uint32_t argb) {
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0 || text.empty()) return;
    const TextEntry& entry = TextTexture(font, text, width, height);
    if (!entry.texture) return;
    const RenderStates savedStates = states_;
    const TextureStageState savedStage = stage_;
    const TexturePtr savedTexture = texture_;
    const VertexFormat savedFormat = format_;

    // Starts from the current states, so fields not set below keep the caller's values.
    RenderStates states = states_;
    states.alphaBlendEnable = true;
    states.srcBlend = BlendFactor::SrcAlpha;
    states.destBlend = BlendFactor::InvSrcAlpha;
    states.zEnable = false;
    states.fogEnable = false;
    states.cull = CullMode::None;
    states.fill = FillMode::Solid;
    SetRenderStates(states);
    // The texture has the rectangle's exact size, so point filtering maps one texel to one pixel
    // and keeps the text sharp.
    SetTextureStage(TextureStageState{TextureFilter::Point, TextureFilter::Point, 1, TextureAddress::Wrap,
                                      TextureOp::Modulate, TextureOp::Modulate});
    SetTexture(entry.texture);
    SetVertexShader(VertexFormat::Transformed);
    const auto l = static_cast<float>(rect.left), t = static_cast<float>(rect.top);
    const auto r = static_cast<float>(rect.right), b = static_cast<float>(rect.bottom);
    // Strip order: the triangles are corners 0, 1, 2 and 1, 2, 3. The last two values are texture
    // coordinates.
    const TLVertex quad[4] = {{l, t, 0, 1, argb, 0, 0, 0},
                              {r, t, 0, 1, argb, 0, 1, 0},
                              {l, b, 0, 1, argb, 0, 0, 1},
                              {r, b, 0, 1, argb, 0, 1, 1}};
    DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, quad, sizeof(TLVertex));

    // Restores through the setters, not by assigning members, so their own bookkeeping runs too.
    SetRenderStates(savedStates);
    SetTextureStage(savedStage);
    SetTexture(savedTexture);
    SetVertexShader(savedFormat);
}

} // namespace orvalis::viewer
