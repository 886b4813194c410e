// sdl_peer SPRITES ASSETS SECONDS: the renderer benchmark's yardstick, a
// plain SDL2 program that draws the frames busy_sprites listed with SDL's own
// renderer, one after the other (and round again), 60 frames a second for
// SECONDS, in a 768 x 1024 window. Sprites
// are copies turned about their centre; particle quads go through
// SDL_RenderGeometry, one call an effect; labels and the fade are boxes.
// Prints the wall-clock time of its first shown frame.
#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One drawn item of the listing, its fields in the order main reads them. The corners go round the
// outline: 0 to 1 is the width edge, 0 to 3 the height edge, and 2 lies opposite 0.
struct Quad {
    std::string kind, image;
    int source = 0, destination = 0;
    float color[4] = {1, 1, 1, 1};
    SDL_FPoint corners[4];
};

// Reads the real-time clock, so the printed moment can be set against times from other processes;
// frame pacing uses SDL's performance counter instead.
double now() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

// Clamps to 0..1 before scaling, so the cast cannot wrap: 0.5 gives 127.5 and rounds to 128, while
// 1.2 gives 255.
Uint8 byte(float v) {
    return static_cast<Uint8>(std::lround(std::fmin(1, std::fmax(0, v)) * 255));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: sdl_peer SPRITES ASSETS SECONDS\n");
        return 2;
    }
    std::vector<std::vector<Quad>> listed;
    std::ifstream in(argv[1]);
    for (std::string line; std::getline(in, line);) {
        if (line == "frame") {
            listed.emplace_back();
            continue;
        }
        if (listed.empty()) continue;
        std::vector<Quad>& quads = listed.back();
        std::istringstream words(line);
        Quad q;
        words >> q.kind >> q.image >> q.source >> q.destination;
        for (float& c : q.color) words >> c;
        for (SDL_FPoint& p : q.corners) words >> p.x >> p.y;
        // A line with too few words or a bad number fails the stream, and its quad is dropped
        // whole.
        if (words) quads.push_back(q);
    }
    const std::string assets = argv[2];
    // The fraction of a frame is cut off: 2.51 seconds is 150.6, so 150 frames.
    const int frames = static_cast<int>(std::atof(argv[3]) * 60);

    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    IMG_Init(IMG_INIT_PNG);
    // SDL reads this hint when a texture is created, so it must come before the loading below.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_Window* window =
        SDL_CreateWindow("peer", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 768, 1024, 0);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "sdl_peer: %s\n", SDL_GetError());
        return 1;
    }
    // The frame loop takes a remainder by this size, so it must not be zero.
    if (listed.empty()) return 1;
    std::map<std::string, SDL_Texture*> textures;
    for (const std::vector<Quad>& quads : listed) {
        for (const Quad& q : quads) {
            // A failed load is stored as null and counts as present, so it is not tried again.
            if (q.image == "-" || textures.count(q.image)) continue;
            textures[q.image] = IMG_LoadTexture(renderer, (assets + "/" + q.image).c_str());
        }
    }
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    const Uint64 start = SDL_GetPerformanceCounter();
    for (int frame = 0; frame < frames; ++frame) {
        for (SDL_Event e; SDL_PollEvent(&e);) {
        }
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        const std::vector<Quad>& quads = listed[static_cast<size_t>(frame) % listed.size()];
        for (size_t i = 0; i < quads.size(); ++i) {
            const Quad& q = quads[i];
            SDL_Texture* texture = q.image == "-" ? nullptr : textures[q.image];
            if (q.kind == "particle") {
                // One effect's quads in one call.
                vertices.clear();
                indices.clear();
                size_t j = i;
                // Takes in only neighbouring particles of the same image, which keeps the listed
                // drawing order.
                for (; j < quads.size() && quads[j].kind == "particle" && quads[j].image == q.image;
                     ++j) {
                    const Quad& p = quads[j];
                    const SDL_Color c{byte(p.color[0]), byte(p.color[1]), byte(p.color[2]),
                                      byte(p.color[3])};
                    static constexpr SDL_FPoint kUv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                    const int base = static_cast<int>(vertices.size());
                    for (int k = 0; k < 4; ++k) vertices.push_back({p.corners[k], c, kUv[k]});
                    // Two triangles share the diagonal 0 to 2. The second quad has base 4 and adds
                    // 4, 5, 6, 4, 6, 7.
                    for (int k : {0, 1, 2, 0, 2, 3}) indices.push_back(base + k);
                }
                if (texture)
                    SDL_SetTextureBlendMode(
                        texture, q.destination == 1 ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
                SDL_RenderGeometry(renderer, texture, vertices.data(),
                                   static_cast<int>(vertices.size()), indices.data(),
                                   static_cast<int>(indices.size()));
                // Blend mode stays with the texture, and the sprite path below does not set it, so
                // additive blending would carry over.
                if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
                // The loop's own increment then lands on j, the first quad outside the run.
                i = j - 1;
                continue;
            }
            const SDL_FPoint* c = q.corners;
            // Edge lengths hold at any turn. Corners (100,0), (100,200), (0,200), (0,0) give w
            // 200, h 100, centre (50,100) and below an angle of 90 degrees.
            const float w = std::hypot(c[1].x - c[0].x, c[1].y - c[0].y);
            const float h = std::hypot(c[3].x - c[0].x, c[3].y - c[0].y);
            const SDL_FRect box{(c[0].x + c[2].x) / 2 - w / 2, (c[0].y + c[2].y) / 2 - h / 2, w, h};
            if (!texture) {
                SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
                SDL_SetRenderDrawColor(renderer, byte(q.color[0]), byte(q.color[1]),
                                       byte(q.color[2]), byte(q.color[3]));
                SDL_RenderFillRectF(renderer, &box);
                continue;
            }
            const double angle = std::atan2(c[1].y - c[0].y, c[1].x - c[0].x) * 180 / M_PI;
            // Set before every copy because the texture, shared by all quads of its image, keeps
            // the last alpha.
            SDL_SetTextureAlphaMod(texture, byte(q.color[3]));
            SDL_RenderCopyExF(renderer, texture, nullptr, &box, angle, nullptr, SDL_FLIP_NONE);
        }
        SDL_RenderPresent(renderer);
        if (frame == 0) std::fprintf(stderr, "peer: first frame at %.6f\n", now());
        // Sixty frames a second, sleeping out the rest of each frame.
        const double due = static_cast<double>(frame + 1) / 60;
        const double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - start) /
                               static_cast<double>(frequency);
        // Due times count from the start, so delays do not add up, and a late frame skips its
        // sleep. With 12.7 ms left it sleeps 12.
        if (due - elapsed > 0.001) SDL_Delay(static_cast<Uint32>((due - elapsed) * 1000));
    }
    // Textures go before the renderer, because destroying that frees its textures too.
    for (auto& [name, texture] : textures) {
        if (texture) SDL_DestroyTexture(texture);
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    IMG_Quit();
    SDL_Quit();
    return 0;
}
