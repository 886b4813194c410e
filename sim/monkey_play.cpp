#include <algorithm>

#include "driver/inspect.h"
#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "sim/monkey_session.h"

namespace sim::monkey {

using engine::Director;

// What to do next.

void Session::gesture() {
    // What the screen says may be done now: a tool to carry onto its
    // targets, or one to tap (a button); on the menus nothing, and their
    // buttons are among the named nodes.
    const engine::OpenTask open = open_task();
    const engine::OpenTask* task = open.tool.empty() ? nullptr : &open;
    const double r = uniform(0, 1);
    if (task && r < 0.55) return task->targets.empty() ? tap(task->tool) : task_drag(*task);
    if (!task && r < 0.5) return tap_named();
    if (r < 0.66) return random_drag();
    if (r < 0.72) return random_tap();
    if (r < 0.84) return wait_some();
    if (r < 0.88) return several_fingers(task);
    if (r < 0.905) return cancelled_touch(task);
    if (r < 0.93) return stray_event();
    if (r < 0.966) return key();
    // Rarely: every back key costs the screen's play so far.
    if (r < 0.97) return line("key back");
    return lifecycle();
}

void Session::task_drag(const engine::OpenTask& task) {
    const std::optional<Box> tool = box_of(task.tool);
    if (!tool) return random_tap();
    const int finger = free_finger();
    Point at = inside(*tool);
    down(at, finger);
    if (chance(0.3)) frames(1);
    // A first small move brings the carried parts under the finger; from
    // there the offset of the working point to the finger is known.
    at = at + Point{uniform(-4, 4), uniform(-4, 4)};
    move(at, finger);
    Point offset;
    if (const std::optional<Box> carried = box_of(task.probe.empty() ? task.tool : task.probe)) {
        offset = carried->centre() - at;
    }
    // Parked targets are done with; the others are worked in their order,
    // mostly all of them, sometimes only a few from anywhere in the list.
    std::vector<std::string> open;
    for (const std::string& t : task.targets) {
        if (on_screen(t)) open.push_back(t);
    }
    const size_t count = open.size();
    const size_t first = count == 0 || chance(0.75)
                             ? 0
                             : static_cast<size_t>(between(0, static_cast<int>(count) - 1));
    const size_t visits = count == 0 || chance(0.75)
                              ? count - first
                              : static_cast<size_t>(between(1, static_cast<int>(count - first)));
    // A tool that is out of the hand (never picked, or put down by the
    // screen) is mostly let go of; now and then the finger carries on.
    const bool stubborn = chance(0.1);
    // Once in a while the player leaves with the tool still in the hand,
    // after any of the targets; once a task, so a long list is still played.
    size_t leave_after = count;
    if (visits > 0 && chance(0.04))
        leave_after = first + static_cast<size_t>(between(0, static_cast<int>(visits) - 1));
    for (size_t i = first; i < first + visits && alive() && (stubborn || holding()); ++i) {
        carry_to(open[i], offset, finger, at);
        if (chance(0.4)) frames(between(5, 90));
        if (chance(0.02)) lifecycle();
        if (i == leave_after) line("key back");
    }
    if (alive()) lift(at, finger);
}

void Session::carry_to(const std::string& target, Point offset, int finger, Point& at) {
    std::optional<Box> box = box_of(target);
    if (!box) return;
    // Travel there, then work the spot: some targets want a few touches, the
    // laser and the cloth want dozens, the stitches want the finger kept still.
    const Point goal = inside(*box) - offset;
    const int steps = between(1, 10);
    const Point from = at;
    for (int i = 1; i <= steps && alive(); ++i) {
        const double k = static_cast<double>(i) / steps;
        at = {from.x + (goal.x - from.x) * k, from.y + (goal.y - from.y) * k};
        move(at, finger);
        if (chance(0.15)) frames(1);
    }
    const double r = uniform(0, 1);
    const int wiggles = r < 0.3 ? between(1, 3) : r < 0.7 ? between(5, 30) : between(60, 100);
    for (int i = 0; i < wiggles && alive() && holding(); ++i) {
        box = box_of(target);  // the bacteria drift
        if (!box) return;
        at = inside(*box) - offset;
        move(at, finger);
        if (chance(0.1)) frames(1);
    }
}

void Session::random_drag() {
    const std::vector<std::string> names = named_nodes();
    if (names.empty()) return random_tap();
    const int finger = free_finger();
    const std::optional<Box> from = box_of(pick(names));
    const std::optional<Box> to = box_of(pick(names));
    if (!from || !to) return;
    Point at = inside(*from);
    down(at, finger);
    const Point goal = inside(*to);
    const Point start = at;
    const int steps = between(1, 15);
    for (int i = 1; i <= steps && alive(); ++i) {
        const double k = static_cast<double>(i) / steps;
        at = {start.x + (goal.x - start.x) * k, start.y + (goal.y - start.y) * k};
        move(at, finger);
        if (chance(0.2)) frames(1);
    }
    lift(at, finger);
}

void Session::tap(const std::string& name) {
    const std::optional<Box> box = box_of(name);
    if (!box) return random_tap();
    const int finger = free_finger();
    const Point at = inside(*box);
    down(at, finger);
    if (chance(0.5)) frames(between(1, 10));
    if (alive()) up(at, finger);
}

void Session::tap_named() {
    const std::vector<std::string> names = named_nodes();
    if (names.empty()) return random_tap();
    tap(pick(names));
}

void Session::random_tap() {
    const int finger = free_finger();
    Point at;
    const std::vector<std::string> names = named_nodes();
    const double r = uniform(0, 1);
    if (r < 0.6 && !names.empty()) {
        if (const std::optional<Box> box = box_of(pick(names))) {
            at = inside(*box);
        }
    } else if (r < 0.9) {
        at = {uniform(0, kDesignWidth), uniform(0, kDesignHeight)};
    } else {
        at = {uniform(-300, kDesignWidth + 300), uniform(-300, kDesignHeight + 300)};
    }
    down(at, finger);
    if (chance(0.3)) frames(between(1, 5));
    if (alive()) up(at, finger);
}

void Session::several_fingers(const engine::OpenTask* task) {
    // Two or three fingers at once, each on something, moving in turns and
    // lifted in any order.
    const std::vector<std::string> names = named_nodes();
    if (names.empty()) return random_tap();
    const int count = between(2, kFingers);
    std::vector<int> fingers;
    for (int f = 0; f < kFingers && static_cast<int>(fingers.size()) < count; ++f)
        fingers.push_back(f);
    std::vector<Point> goals;
    for (size_t i = 0; i < fingers.size(); ++i) {
        std::string on = pick(names);
        if (i == 0 && task) on = task->tool;
        const std::optional<Box> box = box_of(on);
        down(box ? inside(*box) : Point{uniform(0, kDesignWidth), uniform(0, kDesignHeight)},
             fingers[i]);
        const std::optional<Box> to =
            box_of(task && i == 0 && !task->targets.empty() ? task->targets.front() : pick(names));
        goals.push_back(to ? inside(*to)
                           : Point{uniform(0, kDesignWidth), uniform(0, kDesignHeight)});
    }
    const int moves = between(1, 20);
    for (int m = 0; m < moves && alive(); ++m) {
        const size_t i = static_cast<size_t>(between(0, static_cast<int>(fingers.size()) - 1));
        const int f = fingers[i];
        const Point from = finger_at_[f];
        move({from.x + (goals[i].x - from.x) * 0.3, from.y + (goals[i].y - from.y) * 0.3}, f);
        if (chance(0.2)) frames(1);
    }
    std::shuffle(fingers.begin(), fingers.end(), rng_);
    for (int f : fingers) {
        if (alive()) lift(finger_at_[f], f);
    }
}

void Session::cancelled_touch(const engine::OpenTask* task) {
    const std::optional<Box> box = task ? box_of(task->tool) : std::nullopt;
    const int finger = free_finger();
    Point at = box ? inside(*box) : Point{uniform(0, kDesignWidth), uniform(0, kDesignHeight)};
    down(at, finger);
    const int moves = between(0, 8);
    for (int i = 0; i < moves && alive(); ++i) {
        at = at + Point{uniform(-40, 40), uniform(-40, 40)};
        move(at, finger);
    }
    if (alive()) cancel(at, finger);
}

void Session::stray_event() {
    // Events the screen has not claimed: moves, ups and cancels of a finger
    // that is not down, or a second down of one that is.
    const int finger = between(0, kFingers - 1);
    const Point at{uniform(-50, kDesignWidth + 50), uniform(-50, kDesignHeight + 50)};
    switch (between(0, 3)) {
        case 0:
            touch("move", at, finger);
            break;
        case 1:
            up(at, finger);
            break;
        case 2:
            cancel(at, finger);
            break;
        default:
            down(at, finger);
            break;
    }
}

void Session::key() {
    int code = between(0, 300);
    if (code == engine::kKeyBack) code = 0;
    line("key " + std::to_string(code));
}

void Session::lifecycle() {
    // The host pauses the activity: time passes with no frames until it
    // comes back, wherever the game was.
    line("background");
    // The system may cancel the touches the activity had when it went.
    for (int f = 0; f < kFingers; ++f) {
        if (fingers_down_[f] && chance(0.5)) cancel(finger_at_[f], f);
    }
    frames(between(1, 240));
    line("foreground");
}

void Session::wait_some() {
    const double r = uniform(0, 1);
    frames(r < 0.5    ? between(1, 6)
           : r < 0.8  ? between(12, 60)
           : r < 0.95 ? between(60, 180)
                      : between(180, 360));
}

// Reading the screen the monkey is on.

engine::OpenTask Session::open_task() const {
    const Layer* screen = current();
    return screen ? screen->open_task() : engine::OpenTask{};
}

std::optional<Box> Session::box_of(const std::string& name) const {
    Layer* screen = current();
    if (!screen || name.empty()) return std::nullopt;
    engine::Node* node = driver::find_node(*screen, name);
    if (!node || node->parent() != screen) return std::nullopt;
    const engine::Size visible = Director::instance().visible_size();
    if (visible.width <= 0 || visible.height <= 0) return std::nullopt;
    const double kx = kDesignWidth / visible.width;
    const double ky = kDesignHeight / visible.height;
    const engine::Rect r = node->bounding_box();
    return Box{r.min_x() * kx, r.min_y() * ky, r.max_x() * kx, r.max_y() * ky};
}

bool Session::on_screen(const std::string& name) const {
    const std::optional<Box> box = box_of(name);
    if (!box) return false;
    const Point c = box->centre();
    return c.x >= -kDesignWidth / 2 && c.x <= kDesignWidth * 1.5 && c.y >= -kDesignHeight / 2 &&
           c.y <= kDesignHeight * 1.5;
}

std::vector<std::string> Session::named_nodes() const {
    std::vector<std::string> names;
    if (Layer* screen = current()) {
        for (const auto& child : screen->children()) {
            if (!child->name().empty() && child->name() != "background")
                names.push_back(child->name());
        }
    }
    return names;
}

bool Session::holding() const {
    Layer* screen = current();
    bool found = false;
    const int held = screen ? int_member(*screen, "held_tool", found) : 0;
    return found && held != 0;
}

int Session::int_member(const Layer& screen, std::string_view name, bool& found) const {
    int value = 0;
    found = false;
    screen.visit_ints([&](std::string_view n, int v) {
        if (n == name) {
            value = v;
            found = true;
        }
    });
    return value;
}

Point Session::inside(const Box& box) {
    // Now and then exactly on an edge or a corner: edges count as inside.
    if (chance(0.05)) {
        return {chance(0.5) ? box.min_x : box.max_x, chance(0.5) ? box.min_y : box.max_y};
    }
    const double mx = (box.max_x - box.min_x) * 0.1;
    const double my = (box.max_y - box.min_y) * 0.1;
    return {uniform(box.min_x + mx, std::max(box.min_x + mx, box.max_x - mx) + 1e-9),
            uniform(box.min_y + my, std::max(box.min_y + my, box.max_y - my) + 1e-9)};
}

const std::string& Session::pick(const std::vector<std::string>& names) {
    return names[static_cast<size_t>(between(0, static_cast<int>(names.size()) - 1))];
}

int Session::free_finger() {
    for (int f = 0; f < kFingers; ++f) {
        if (!fingers_down_[f]) return f;
    }
    return between(0, kFingers - 1);
}

}  // namespace sim::monkey
