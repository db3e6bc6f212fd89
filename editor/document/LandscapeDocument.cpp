#include "editor/document/LandscapeDocument.h"

#include <algorithm>
#include <cmath>

#include "shared/Geometry.h"
#include "shared/Numeric.h"

namespace orvalis::editor {

double GetGridDistance(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    const int16_t dx = static_cast<int16_t>(x1 - x2);
    const int16_t dy = static_cast<int16_t>(y1 - y2);
    return std::sqrt(double(dx) * dx + double(dy) * dy);
}

uint32_t PreviewColour(float height, float waterLevel) {
    auto channel = [](double v) {
        return static_cast<uint32_t>(std::clamp(RoundHalfEven(v), 0.0, 255.0));
    };
    if (!IsLand(height, waterLevel)) {
        const uint32_t redGreen = channel(BLEND(height, 204, 0.25));
        const uint32_t blue = channel(BLEND(height, 255, 0.6));
        return (redGreen << 16) | (redGreen << 8) | blue;
    }
    const uint32_t grey = channel(height);
    return (grey << 16) | (grey << 8) | grey;
}

LandscapeDocument::LandscapeDocument()
    : Landscape(kCells), UndoHeights(kCells, 0.0f), random_(std::make_unique<EditorRandom>()) {}

void LandscapeDocument::TakeUndoSnapshot() {
    for (int i = 0; i < kCells; ++i) UndoHeights[i] = Landscape[i].height;
}

void LandscapeDocument::RestoreUndoSnapshot() {
    for (int i = 0; i < kCells; ++i) Landscape[i].height = UndoHeights[i];
}

void LandscapeDocument::NewLandscape(EditorHost& host) {
    for (int x = 0; x < kGrid; ++x) {
        for (int y = 0; y < kGrid; ++y) cell(x, y) = LandscapeCell{};
        host.setProgressWidth(static_cast<float>(x));
        host.processEvents();
    }
    ObjectCount = 0;
    Objects.assign(1, ObjectEntry{});
    Objects[0].inUse = kFalse;
    RefreshObjectList(host);
    RenderHeightMap(host);
    host.setProgressWidth(0);
}

float LandscapeDocument::GetMaxHeight() const {
    float highest = 0.0f;
    for (const auto& c : Landscape) highest = std::max(highest, c.height);
    return highest != 0.0f ? highest : 0.00001f;
}

void LandscapeDocument::NormaliseHeights() {
    const double highest = GetMaxHeight();
    for (auto& c : Landscape) {
        const float h = static_cast<float>(c.height / highest * 255.0);
        c.height = h < 0.0f ? 0.0f : h;
    }
}

std::vector<std::string> LandscapeDocument::ObjectListLines(const std::vector<ObjectEntry>& objects, int32_t count) {
    std::vector<std::string> lines;
    for (int32_t i = 1; i <= count && i < static_cast<int32_t>(objects.size()); ++i) {
        if (objects[i].inUse == kTrue) lines.push_back("Object: " + std::to_string(i));
    }
    return lines;
}

void LandscapeDocument::RefreshObjectList(EditorHost& host) const {
    host.setObjectListLines(ObjectListLines(Objects, ObjectCount));
}

int32_t LandscapeDocument::AddObject() {
    if (Objects.empty()) {
        Objects.emplace_back();
        Objects[0].inUse = kFalse;
    }
    ++ObjectCount;
    Objects.resize(ObjectCount + 1);
    Objects[ObjectCount] = ObjectEntry{};
    return ObjectCount;
}

bool LandscapeDocument::DeleteObject(int32_t n) {
    if (n < 1 || n > ObjectCount || Objects[n].inUse != kTrue) return false;
    Objects[n].inUse = kFalse;
    return true;
}

void LandscapeDocument::RenderHeightMap(EditorHost& host) {
    const double highest = GetMaxHeight();
    const float waterLevel = Settings.WaterLevel;
    for (int x = 0; x < kGrid; ++x) {
        for (int y = 0; y < kGrid; ++y) {
            float h = static_cast<float>(height(x, y) / highest * 255.0);
            if (h < 0.0f) h = 0.0f;
            height(x, y) = h;
            preview_.setPixel(x, y, PreviewColour(h, waterLevel));
        }
        host.setProgressWidth(static_cast<float>(x));
    }
    host.setProgressWidth(0);

    std::vector<PreviewMarker> markers;
    for (int32_t i = 1; i <= ObjectCount && i < static_cast<int32_t>(Objects.size()); ++i) {
        if (Objects[i].isPlaced()) markers.push_back({Objects[i].x, Objects[i].y});
    }
    preview_.setMarkers(std::move(markers));
    host.presentPreview(preview_);
    host.processEvents();
}

namespace {
// normalise(cross(v0 − v1, v0 − v2)) of three grid points, or zero when one lies off the grid.
Vector3 FaceNormal(const LandscapeDocument& doc, int x0, int y0, int x1, int y1, int x2, int y2) {
    auto inside = [](int a, int b) { return a >= 0 && a < kGrid && b >= 0 && b < kGrid; };
    if (!inside(x0, y0) || !inside(x1, y1) || !inside(x2, y2)) return {};
    const Vector3 v0 = MakeVector(float(x0), doc.height(x0, y0), float(y0));
    const Vector3 v1 = MakeVector(float(x1), doc.height(x1, y1), float(y1));
    const Vector3 v2 = MakeVector(float(x2), doc.height(x2, y2), float(y2));
    return Normalise(Cross(v0 - v1, v0 - v2));
}
} // namespace

bool LandscapeDocument::GenerateNormals(EditorHost& host) {
    for (int x = 0; x < kGrid; ++x) {
        for (int y = 0; y < kGrid; ++y) {
            // The six faces around the point, in this order and orientation.
            Vector3 sum = FaceNormal(*this, x - 1, y, x, y, x, y - 1);
            sum = sum + FaceNormal(*this, x, y, x + 1, y + 1, x, y - 1);
            sum = sum + FaceNormal(*this, x, y, x + 1, y, x + 1, y + 1);
            sum = sum + FaceNormal(*this, x - 1, y - 1, x, y, x - 1, y);
            sum = sum + FaceNormal(*this, x - 1, y - 1, x, y + 1, x, y);
            sum = sum + FaceNormal(*this, x, y + 1, x + 1, y, x, y);
            const Vector3 n = Normalise(sum);
            LandscapeCell& c = cell(x, y);
            c.normalX = n.x;
            c.normalY = n.y;
            c.normalZ = n.z;
        }
        host.setProgressWidth(static_cast<float>(x));
        host.processEvents();
    }
    host.setProgressWidth(0);
    return true;
}

float LandscapeDocument::GroundHeight(float x, float y) const {
    const int cx = std::clamp(static_cast<int>(std::floor(x)), 0, kGrid - 2);
    const int cy = std::clamp(static_cast<int>(std::floor(y)), 0, kGrid - 2);
    const float pX = x - static_cast<float>(cx);
    const float pY = y - static_cast<float>(cy);
    return static_cast<float>(FindHeightInQuad(height(cx, cy), height(cx + 1, cy), height(cx, cy + 1),
                                               height(cx + 1, cy + 1), pX, pY, DiagonalBlend::Float64));
}

} // namespace orvalis::editor
