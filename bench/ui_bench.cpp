/*
 * Measures a frame plus a UI paint for a HUD of 20 panels, first with nothing changing and then
 * with one label given new text each frame, so the difference shows what a single text change
 * costs. Both benchmarks run two frames and one paint before they start counting, which keeps
 * first-use growth out of the allocation figure.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/render/draw_list_2d.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/invariant_format.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace {

using namespace engine;

// A HUD-sized canvas: 20 panels of 5 images and a label each.
Text& BuildHud() {
    GameObject& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<RectTransform>();
    canvas.AddComponent<Canvas>();
    canvas.AddComponent<CanvasScaler>().SetReferenceResolution({1080, 1920});
    Text* last = nullptr;
    for (int p = 0; p < 20; ++p) {
        GameObject& panel = GameObject::Create("Panel", &canvas.transform());
        auto& rect = panel.AddComponent<RectTransform>();
        // Panels are 80 apart and 70 high, leaving gaps of 10; their positions run from -800 to 19
        // * 80 - 800 = 720.
        rect.SetAnchoredPosition({0, p * 80.0f - 800});
        rect.SetSizeDelta({900, 70});
        panel.AddComponent<Image>().SetShape(Image::Shape::kRoundedRect);
        // Four icons and the panel's own background make the five images.
        for (int i = 0; i < 4; ++i) {
            GameObject& icon = GameObject::Create("Icon", &panel.transform());
            auto& iconRect = icon.AddComponent<RectTransform>();
            iconRect.SetAnchoredPosition({i * 80.0f - 400, 0});
            iconRect.SetSizeDelta({60, 60});
            icon.AddComponent<Image>();
        }
        GameObject& label = GameObject::Create("Label", &panel.transform());
        label.AddComponent<RectTransform>().SetSizeDelta({400, 60});
        last = &label.AddComponent<Text>();
        last->SetFontSize(40);
        last->SetText("Score 12345");
    }
    // The loop has run 20 times, so the pointer is set; the caller gets the last panel's label to
    // change.
    return *last;
}

void BM_UiPaintUnchangedHud(benchmark::State& state) {
    Engine engine;
    UiSystem ui(engine);
    BuildHud();
    DrawList2D list;
    engine.RunFrames(2);
    ui.Paint(list, Screen::size());
    size_t frames = 0;
    const size_t before = bench::AllocationCount();
    for (auto _ : state) {
        // One list is reused for the whole run, and emptied so that it holds a single frame's
        // drawing.
        list.Clear();
        engine.Frame(1.0f / 60.0f);
        ui.Paint(list, Screen::size());
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_UiPaintUnchangedHud);

void BM_UiPaintHudWithCountingScore(benchmark::State& state) {
    Engine engine;
    UiSystem ui(engine);
    Text& score = BuildHud();
    DrawList2D list;
    engine.RunFrames(2);
    ui.Paint(list, Screen::size());
    size_t frames = 0;
    // The first text shown is 10001, and the number keeps five digits for 89,999 frames, so the
    // label's length hardly varies.
    int value = 10000;
    const size_t before = bench::AllocationCount();
    for (auto _ : state) {
        list.Clear();
        // Set before the frame runs, so that frame and its paint deal with the new text; the
        // formatting falls inside the counted allocations too.
        score.SetText(FormatInvariant(++value, 0));
        engine.Frame(1.0f / 60.0f);
        ui.Paint(list, Screen::size());
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_UiPaintHudWithCountingScore);

}  // namespace
