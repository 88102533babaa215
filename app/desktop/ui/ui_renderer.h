// UiRenderer: the UI of the engine's draw list in GL over the world, in draw order.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/desktop/ui/quad_batch.h"
#include "app/desktop/ui/sprite_shapes.h"
#include "app/desktop/ui/text_cache.h"
#include "engine/render/draw_list.h"

namespace desktop {

class UiPointer;

class UiRenderer {
public:
    // Needs a current GL 3.3 core context. Null with `error` filled when the UI program fails or
    // the font cannot be read.
    static std::unique_ptr<UiRenderer> Create(const std::filesystem::path& font, std::string& error);
    ~UiRenderer();

    // Starts the UI pass into the canvas viewport (framebuffer pixels, y up).
    void Begin(int x, int y, int width, int height);
    // The items in order; hover and press looks, the focused field's caret (blinking on
    // `realtime` seconds) come from `pointer`.
    void Draw(const std::vector<engine::UiItem>& items, const UiPointer& pointer, double realtime);
    // Ends the pass: everything queued is drawn.
    void End();

    // A text in a canvas rectangle, for screens drawn over the game (ads, system pages).
    void Text(std::string_view text, const engine::CanvasRect& rect, int fontSize, bool bold, const engine::Color& color,
              engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter);
    QuadBatch& batch() { return *batch_; }
    const TextCache& texts() const { return *texts_; }
    const SpriteShapes& shapes() const { return *shapes_; }
    // Draw calls of the last pass.
    int drawCalls() const { return batch_->drawCalls(); }

private:
    UiRenderer() = default;
    void item(const engine::UiItem& item, const UiPointer& pointer, double realtime);
    void image(const engine::UiItem& item);

    std::unique_ptr<QuadBatch> batch_;
    std::unique_ptr<Atlas> atlas_;  // texts, shapes and the white block: the UI's one texture
    std::unique_ptr<TextCache> texts_;
    std::unique_ptr<SpriteShapes> shapes_;
};

}  // namespace desktop
