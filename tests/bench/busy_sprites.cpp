// busy_sprites SCREEN FRAMES: the draw lists of a screen from its busy moment
// on, frame after frame (a held finger moving by one design unit a frame, as
// the benchmark's player script does), for the plain SDL2 peer of the
// renderer benchmark. A line "frame" starts each frame, then one quad a line,
// in the pixels of a 768 x 1024 window (y down):
//   KIND IMAGE SRC DST R G B A X0 Y0 X1 Y1 X2 Y2 X3 Y3
// KIND is sprite, label, particle or fade; IMAGE is "-" when untextured;
// the corners are the texture's top left, top right, bottom right, bottom left.
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <streambuf>
#include <string>

#include "driver/simulator.h"
#include "engine/director.h"
#include "engine/draw_list.h"
#include "whole_game.h"

namespace {

class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

const char* kind_name(engine::DrawRecord::Kind kind) {
    switch (kind) {
        case engine::DrawRecord::Kind::sprite:
            return "sprite";
        case engine::DrawRecord::Kind::label:
            return "label";
        case engine::DrawRecord::Kind::particles:
            return "particle";
        case engine::DrawRecord::Kind::fade:
            return "fade";
    }
    return "?";
}

void print(const engine::DrawList& list) {
    const float s = list.view_scale();
    const float height = list.frame_size().height;
    std::printf("frame\n");
    for (const engine::DrawRecord& r : list.records()) {
        const std::string image =
            r.texture.kind == engine::TextureRef::Kind::image ? r.texture.name : std::string("-");
        for (const engine::DrawQuad& q : list.quads_of(r)) {
            std::printf("%s %s %d %d %.4f %.4f %.4f %.4f", kind_name(r.kind), image.c_str(),
                        r.blend.source, r.blend.destination, q.color.r, q.color.g, q.color.b,
                        q.color.a);
            for (const engine::Vec2& c : q.corners)
                std::printf(" %.3f %.3f", c.x * s, height - c.y * s);
            std::printf("\n");
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: busy_sprites SCREEN FRAMES\n");
        return 2;
    }
    const std::string screen = argv[1];
    const int frames = std::atoi(argv[2]);
    for (const bench::BusyMoment& moment : bench::busy_moments()) {
        if (moment.screen != screen) continue;
        NullBuffer nothing;
        std::ostream trace(&nothing);
        driver::Options options;
        options.start = screen;
        driver::Simulator simulator(options);
        simulator.launch(trace);
        int number = 0;
        for (const std::string& line : moment.script) simulator.execute(line, ++number);
        engine::DrawList list;
        for (int frame = 0; frame < frames; ++frame) {
            if (moment.held) {
                char move[64];
                std::snprintf(move, sizeof move, "move %g %g", moment.held->first + frame % 2,
                              moment.held->second);
                simulator.execute(move, ++number);
            }
            simulator.execute("frames 1", ++number);
            list.build(engine::Director::instance());
            print(list);
        }
        simulator.shutdown();
        return 0;
    }
    std::fprintf(stderr, "busy_sprites: no busy moment for %s\n", screen.c_str());
    return 1;
}
