/*
 * Drives a simulator from the page's calls. Frames, background changes and commands reach it as
 * numbered command lines, while touches and keys go straight to the shared director. Trace text
 * comes back through the stream, which cuts it into lines for the sink. Before start() has made
 * the simulator, all of these calls are dropped.
 */
#include "web/web_game.h"

#include "engine/director.h"

namespace web {

// No put area is set, so single characters land here; eof adds nothing and still returns success.
LineBuffer::int_type LineBuffer::overflow(int_type c) {
    if (!traits_type::eq_int_type(c, traits_type::eof())) take(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
}

std::streamsize LineBuffer::xsputn(const char* s, std::streamsize n) {
    for (std::streamsize i = 0; i < n; ++i) take(s[i]);
    return n;
}

void LineBuffer::take(char c) {
    if (c != '\n') {
        line_ += c;
        return;
    }
    // The view points into line_, which is cleared next, so a sink that keeps the text must copy
    // it.
    if (sink_) sink_(line_);
    line_.clear();
}

WebGame::WebGame(TraceSink trace, AudioSink audio)
    : buffer_(std::move(trace)), out_(&buffer_), audio_(std::move(audio)) {}

WebGame::~WebGame() {
    if (sim_) sim_->shutdown();
}

bool WebGame::start(int width, int height, const std::string& asset_dir) {
    if (sim_ || width <= 0 || height <= 0) return false;
    driver::Options options;
    options.screen_width = width;
    options.screen_height = height;
    options.assets = asset_dir;
    if (!first_screen_.empty()) options.start = first_screen_;
    // The page plays every sound call, with the ids the trace shows; nothing
    // keeps them, so an open page does not grow with every sound.
    options.record_audio = false;
    // The listener holds this object's address, so the object must not move while the simulator
    // lives.
    options.audio_listener = [this](const engine::AudioCall& call) {
        if (audio_) audio_(call);
    };
    sim_ = std::make_unique<driver::Simulator>(options);
    sim_->launch(out_);
    return true;
}

void WebGame::frame() {
    if (sim_) sim_->execute("frames 1", ++lines_);
}

void WebGame::touch(engine::TouchPhase phase, int id, float x, float y) {
    if (!sim_) return;
    engine::Director::instance().handle_touch(phase, id, {x, y});
}

void WebGame::key(int code, bool pressed) {
    if (!sim_) return;
    engine::Director::instance().handle_key(code, pressed);
}

void WebGame::enter_background() {
    if (!sim_ || background_) return;
    background_ = true;
    sim_->execute("background", ++lines_);
}

void WebGame::enter_foreground() {
    if (!sim_ || !background_) return;
    background_ = false;
    sim_->execute("foreground", ++lines_);
}

bool WebGame::command(std::string_view line) {
    if (!sim_) return false;
    return sim_->execute(line, ++lines_);
}

}  // namespace web
