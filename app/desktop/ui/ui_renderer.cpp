// UiRenderer: images as coloured rectangles or generated shapes, controls with their state, texts
// from the cache.
#include "app/desktop/ui/ui_renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/desktop/ui/ui_pointer.h"
#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

namespace desktop {

namespace {

using engine::CanvasRect;
using engine::Color;

// Turns UI items into coloured rectangles, outlines and textured quads, all queued in one batch
// that draws from a single atlas. A pass runs Begin, then Draw or Text, then End, and later quads
// go over earlier ones. Draw passes each item to item, which sends pictures to image and strings
// to Text and builds the other controls itself, laying translucent tints over them for the
// pointer's state. Canvas y grows upwards, so the top of a rectangle is r.y + r.h.
constexpr Color kHoverTint{1, 1, 1, 0.14f};
constexpr Color kPressedTint{0, 0, 0, 0.28f};
constexpr Color kDisabledTint{0.3f, 0.3f, 0.3f, 0.55f};
constexpr Color kFrame{0.94f, 0.9f, 0.78f, 1};
constexpr Color kTrack{0.18f, 0.18f, 0.18f, 0.9f};
constexpr Color kTrackFill{0.55f, 0.75f, 0.27f, 1};
constexpr Color kFieldBox{0.96f, 0.94f, 0.88f, 1};
constexpr Color kFieldText{0.1f, 0.1f, 0.1f, 1};
constexpr float kFieldPadding = 12;  // canvas units between a field's edge and its text

}  // namespace

std::unique_ptr<UiRenderer> UiRenderer::Create(const std::filesystem::path& font, std::string& error) {
    std::unique_ptr<UiRenderer> ui(new UiRenderer());
    ui->batch_ = QuadBatch::Create(error);
    if (!ui->batch_) return nullptr;
    ui->atlas_ = std::make_unique<Atlas>();
    // Plain rectangles sample the middle of a white block (away from its filtered edges).
    const std::vector<uint8_t> white(4 * 4 * 4, 255);
    if (auto block = ui->atlas_->Add(4, 4, white.data())) {
        // The block is 4 pixels wide with its centre at 2, so the sampled span runs from 1.5 to
        // 2.5, where filtering blends white pixels only.
        const float half = 0.5f / float(ui->atlas_->size());  // half a pixel around the block's centre
        const float cu = (block->u0 + block->u1) / 2, cv = (block->v0 + block->v1) / 2;
        ui->batch_->SetWhite({block->id, 1, 1, cu - half, cv - half, cu + half, cv + half});
    }
    ui->shapes_ = std::make_unique<SpriteShapes>(*ui->atlas_);
    ui->atlas_->Keep();
    // The callback holds a raw pointer to the batch, which stays good when ui is handed to the
    // caller. batch_ is declared before texts_, so it is destroyed after the cache that holds the
    // callback.
    QuadBatch* batch = ui->batch_.get();
    ui->texts_ = TextCache::Open(font, *ui->atlas_, [batch] { batch->Flush(); }, error);
    if (!ui->texts_) return nullptr;
    return ui;
}

UiRenderer::~UiRenderer() = default;

void UiRenderer::Begin(int x, int y, int width, int height) { batch_->Begin(x, y, width, height); }

void UiRenderer::End() {
    batch_->Flush();
}

void UiRenderer::Draw(const std::vector<engine::UiItem>& items, const UiPointer& pointer, double realtime) {
    for (const engine::UiItem& i : items) item(i, pointer, realtime);
}

void UiRenderer::Text(std::string_view text, const CanvasRect& r, int fontSize, bool bold, const Color& color,
                      engine::TextAnchor alignment) {
    if (text.empty() || fontSize <= 0) return;
    // Glyphs are made at the size they take on screen, then measured back in canvas units. At 0.5
    // units per pixel a font size of 20 asks for 40 pixels, and a texture 200 pixels wide covers
    // 100 units.
    const float perPixel = batch_->pixelScale();  // canvas units per framebuffer pixel
    const int pixels = std::max(1, int(std::lround(float(fontSize) / perPixel)));
    const Texture t = texts_->Get(text, pixels, bold);
    if (!t.id) return;
    float w = float(t.width) * perPixel, h = float(t.height) * perPixel;
    // A text wider than its box shrinks to fit, down to half size; past that it overflows.
    if (r.w > 0 && w > r.w) {
        // In a box 100 wide, a text of 160 shrinks by 0.625 and fits; one of 300 stops at 0.5 and
        // stays 150 wide, which when centred sticks out 25 on each side.
        const float shrink = std::max(0.5f, r.w / w);
        w *= shrink;
        h *= shrink;
    }
    // Starts centred on both axes; the switch then moves only the axis that its anchor changes.
    float x = r.x + (r.w - w) / 2, y = r.y + (r.h - h) / 2;
    switch (alignment) {
        case engine::TextAnchor::UpperLeft: x = r.x; y = r.y + r.h - h; break;
        case engine::TextAnchor::UpperCenter: y = r.y + r.h - h; break;
        case engine::TextAnchor::MiddleLeft: x = r.x; break;
        case engine::TextAnchor::MiddleCenter: break;
        case engine::TextAnchor::LowerCenter: y = r.y; break;
    }
    batch_->Quad(x, y, w, h, color, t);
}

void UiRenderer::image(const engine::UiItem& i) {
    const CanvasRect& r = i.rect;
    const SpriteShape shape = ShapeForSprite(i.sprite);
    // Fill is the share of the width shown, counted from the left: 0.25 of a 200 wide rectangle
    // draws 50.
    const float fill = std::clamp(i.fill, 0.0f, 1.0f);
    if (shape == SpriteShape::Plain) {
        batch_->Rect(r.x, r.y, r.w * fill, r.h, i.color);
        return;
    }
    if (shape == SpriteShape::Flag) {
        const FlagColors flag = FlagColorsFor(i.sprite);
        for (int s = 0; s < 3; ++s) {
            const engine::Color& c = flag.stripes[s];
            // Stripe 0 is the top one: in a height of 30 the stripes start at 20, 10 and 0. The
            // item's colour multiplies each stripe, so tinting and fading work on flags too.
            batch_->Rect(r.x, r.y + r.h * float(2 - s) / 3, r.w * fill, r.h / 3, {c.r * i.color.r, c.g * i.color.g, c.b * i.color.b, c.a * i.color.a});
        }
        return;
    }
    const Texture t = shapes_->Get(shape);
    // A button's own image is its face: the rectangle stays, the shape is a light icon on it
    // (above the label the button usually has at its bottom).
    const engine::Component* element = i.element.get();
    if (element && element->GetComponent<engine::Button>()) {
        batch_->Rect(r.x, r.y, r.w * fill, r.h, i.color);
        // On a face of 100 by 60 the icon is 30 square and spans heights 18 to 48. Fill cuts the
        // face but not the icon.
        const float side = std::min(r.w, r.h) * 0.5f;
        batch_->Quad(r.x + (r.w - side) / 2, r.y + r.h * 0.55f - side / 2, side, side, {1, 1, 1, 0.85f * i.color.a}, t);
        return;
    }
    // Shapes keep their proportions, centred in the image's rectangle; a fill cuts them from the right.
    const float aspect = float(t.width) / float(t.height);
    float w = r.w, h = r.h;
    // A square shape in a 200 by 100 rectangle becomes 100 by 100 and starts 50 in from the left.
    if (w / h > aspect) w = h * aspect;
    else h = w / aspect;
    const float x = r.x + (r.w - w) / 2, y = r.y + (r.h - h) / 2;
    // Width and right texture edge are both scaled by fill, so the shape is cropped; scaling the
    // width alone would squash it.
    batch_->Quad(x, y, w * fill, h, i.color, t, 0, 0, fill, 1);
}

void UiRenderer::item(const engine::UiItem& i, const UiPointer& pointer, double realtime) {
    const CanvasRect& r = i.rect;
    // May be null, so each comparison with the pointer tests it first; otherwise an item without
    // an element would match a pointer that is over nothing.
    const engine::Component* element = i.element.get();
    switch (i.kind) {
        case engine::UiKind::Image: image(i); break;
        case engine::UiKind::Text: Text(i.text, r, i.fontSize, i.bold, i.color, i.alignment); break;
        case engine::UiKind::Button: {
            // A button without an image of its own still shows where it is.
            if (element && !element->GetComponent<engine::Image>()) batch_->Outline(r.x, r.y, r.w, r.h, 2, kFrame);
            // At most one tint applies, and disabled comes first. The pressed look needs the
            // pointer still over the button, so dragging off removes it, and while another control
            // is held this one shows no hover.
            if (!i.interactable) batch_->Rect(r.x, r.y, r.w, r.h, kDisabledTint);
            else if (element && pointer.pressed() == element && pointer.hovered() == element) batch_->Rect(r.x, r.y, r.w, r.h, kPressedTint);
            else if (element && pointer.hovered() == element && !pointer.pressed()) batch_->Rect(r.x, r.y, r.w, r.h, kHoverTint);
            break;
        }
        case engine::UiKind::Slider: {
            const float trackH = std::max(6.0f, r.h * 0.3f);
            const float ty = r.y + (r.h - trackH) / 2;
            batch_->Rect(r.x, ty, r.w, trackH, kTrack);
            batch_->Rect(r.x, ty, r.w * std::clamp(i.fill, 0.0f, 1.0f), trackH, kTrackFill);
            // The knob is at least twice the track's height: a slider 40 high gets a track of 12
            // and a knob of 40, one 100 high gets 30 and 60.
            const float knob = std::max(trackH * 2, std::min(r.h, 40.0f));
            // The knob is centred on the end of the fill, so at 0 and at 1 half of it lies outside
            // the rectangle.
            const float kx = r.x + r.w * std::clamp(i.fill, 0.0f, 1.0f) - knob / 2;
            batch_->Quad(kx, r.y + (r.h - knob) / 2, knob, knob, Color::white(), shapes_->Get(SpriteShape::Round));
            // Drawing the round shape again in the tint colour keeps the darkening inside the
            // knob's outline.
            if (element && pointer.hovered() == element) batch_->Quad(kx, r.y + (r.h - knob) / 2, knob, knob, kPressedTint, shapes_->Get(SpriteShape::Round));
            break;
        }
        case engine::UiKind::Toggle: {
            const float side = std::min(r.w, r.h);
            const float x = r.x + (r.w - side) / 2, y = r.y + (r.h - side) / 2;
            batch_->Outline(x, y, side, side, std::max(2.0f, side / 14), kFrame);
            if (i.fill > 0) batch_->Quad(x, y, side, side, kTrackFill, shapes_->Get(SpriteShape::Check));
            if (!i.interactable) batch_->Rect(x, y, side, side, kDisabledTint);
            else if (element && pointer.hovered() == element) batch_->Rect(x, y, side, side, kHoverTint);
            break;
        }
        case engine::UiKind::InputField: {
            batch_->Rect(r.x, r.y, r.w, r.h, kFieldBox);
            const bool focused = element && pointer.focused() == element;
            if (focused) batch_->Outline(r.x, r.y, r.w, r.h, 3, kTrackFill);
            // A field narrower than its two paddings gets width 0, never a negative one, and Text
            // does not shrink for a zero width.
            const CanvasRect inner{r.x + kFieldPadding, r.y, std::max(0.0f, r.w - 2 * kFieldPadding), r.h};
            const int size = std::max(12, int(r.h * 0.5f));
            Text(i.text, inner, size, false, kFieldText, engine::TextAnchor::MiddleLeft);
            // The caret after the text, blinking twice a second.
            if (focused && std::fmod(realtime, 1.0) < 0.5) {
                float textW = 0;
                if (!i.text.empty()) {
                    const float perPixel = batch_->pixelScale();
                    // Repeats the pixel size that Text works out, so the measured width matches
                    // the drawn one. A text shrunk to fit is exactly inner.w wide, hence the cap.
                    const Texture t = texts_->Get(i.text, std::max(1, int(std::lround(float(size) / perPixel))), false);
                    textW = std::min(inner.w, float(t.width) * perPixel);
                }
                batch_->Rect(inner.x + textW + 2, r.y + r.h * 0.2f, 2, r.h * 0.6f, kFieldText);
            }
            break;
        }
    }
}

}  // namespace desktop
