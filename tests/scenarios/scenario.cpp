/*
 * Turns scenario text into a list of steps, then plays them in-process through the simulator and
 * checks its trace. The parser reads options first; from the first other line on, each line is
 * either passed on as script or read as an expectation on the trace. During a run the simulator
 * writes to one string stream, and the trace is read back from it as parsed events and raw lines
 * under the same indexes. A cursor into those events divides what is already matched from what
 * expectations may still look at. Problems are gathered as failures with line numbers, not thrown.
 */
#include "scenario.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <variant>

#include "driver/simulator.h"

namespace scenario {
namespace {

// Returns a view into the caller's text, so that text must outlive the result. A trailing \r goes
// too, which lets files with CRLF line ends parse like the others.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

std::vector<std::string> words(std::string_view s) {
    std::vector<std::string> out;
    std::istringstream in{std::string(s)};
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Succeeds only if the whole text is one integer: "12x" fails because parsing stops at the x, and
// "+3" because from_chars takes no plus sign. By then "12x" has already set `value` to 12, so
// ignore it after a false.
bool read_int(std::string_view s, int& value) {
    const auto r = std::from_chars(s.data(), s.data() + s.size(), value);
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// The header's options are the simulator's own command-line options, checked the same way.
void apply_option(Scenario& sc, const std::string& name, const std::vector<std::string>& values, int line,
                  std::vector<Failure>& errors) {
    if (name == "screens" || name == "screen") {
        if (values.empty() || (name == "screen" && values.size() != 1)) {
            errors.push_back({line, "@" + name + " takes " + (name == "screen" ? "WxH" : "WxH ...")});
            return;
        }
        // A later size line replaces the earlier ones instead of adding to them.
        sc.screens.clear();
        for (const std::string& v : values) {
            int w = 0, h = 0;
            if (!driver::parse_screen_size(v, w, h)) {
                errors.push_back({line, "malformed screen size '" + v + "'"});
                return;
            }
            sc.screens.emplace_back(w, h);
        }
        return;
    }
    if (name == "status") {
        if (values.size() != 1 || !read_int(values[0], sc.status))
            errors.push_back({line, "@status takes an exit status"});
        return;
    }
    if (values.size() != 1) {
        errors.push_back({line, "@" + name + " takes one value"});
        return;
    }
    // `@music 0` is parsed as {"--music", "0"}, so a bad value gets the same message here as on
    // the command line.
    auto parsed = driver::parse_command_line({"--" + name, values[0]});
    if (const auto* error = std::get_if<std::string>(&parsed)) {
        errors.push_back({line, *error});
        return;
    }
    // Only the one option changes; the rest stay as the header set them.
    const driver::Options& got = std::get<driver::CommandLine>(parsed).options;
    // `got` has defaults for whatever was not passed, so it can't be copied whole. An option the
    // parser learns needs a branch here to reach the scenario.
    if (name == "start") sc.options.start = got.start;
    else if (name == "music") sc.options.music = got.music;
    else if (name == "host") sc.options.host_methods = got.host_methods;
    else if (name == "ad-available") sc.options.ad_available = got.ad_available;
    else if (name == "assets") sc.options.assets = got.assets;
}

// Prints events `from` up to but not including `to`, with an arrow at `mark`. With 12 events, from
// 5, to 9 and mark 8 it shows #5 to #8, the arrow at #8, then "3 more". Passing raw.size() as
// `mark` marks none.
std::string describe(const std::vector<std::string>& raw, size_t from, size_t to, size_t mark) {
    std::string out;
    for (size_t i = from; i < to && i < raw.size(); ++i) {
        out += (i == mark ? "  => #" : "     #") + std::to_string(i) + " " + raw[i] + "\n";
    }
    if (to < raw.size()) out += "     ... " + std::to_string(raw.size() - to) + " more\n";
    if (from >= raw.size()) out += "     (no events from here on)\n";
    return out;
}

}  // namespace

Scenario parse_scenario(std::string_view text, std::string path, std::vector<Failure>& errors) {
    Scenario sc;
    sc.path = std::move(path);
    bool in_body = false;
    int number = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        // The last line may lack a newline: in "a\nb" the second search finds none, `end` is
        // clipped to 3, `pos` becomes 4 and the loop stops.
        const size_t end = std::min(text.find('\n', pos), text.size());
        const std::string_view raw = text.substr(pos, end - pos);
        pos = end + 1;
        ++number;
        if (end == text.size() && raw.empty()) break;
        const std::string_view line = trim(raw);
        if (line.empty() || line.front() == '#') continue;

        if (line.front() == '@') {
            if (in_body) {
                errors.push_back({number, "options belong in the header, before the script"});
                continue;
            }
            std::vector<std::string> w = words(line.substr(1));
            if (w.empty()) {
                errors.push_back({number, "option name missing"});
                continue;
            }
            const std::string name = w[0];
            w.erase(w.begin());
            apply_option(sc, name, w, number, errors);
            continue;
        }
        // Set before the line is parsed, so even a malformed expectation closes the header.
        in_body = true;

        Step step;
        step.line = number;
        step.text = std::string(line);
        if (line.front() != '>') {
            step.kind = Step::Kind::script;
            // The simulator gets the line as it stands in the file, indentation included, not the
            // trimmed copy.
            step.text = std::string(raw);
            sc.steps.push_back(std::move(step));
            continue;
        }
        std::string_view rest = line.substr(1);
        if (rest.starts_with('!')) {
            step.kind = Step::Kind::expect_none;
            rest.remove_prefix(1);
        } else if (rest.starts_with('=')) {
            step.kind = Step::Kind::expect_count;
            rest = trim(rest.substr(1));
            // For `>= 2 {"ev":"log"}` the blank is at index 1, so "2" is the count and the rest is
            // the object. Without a blank after the count the line is refused; a count of 0 is
            // allowed.
            const size_t space = rest.find_first_of(" \t");
            if (space == std::string_view::npos || !read_int(rest.substr(0, space), step.count) || step.count < 0) {
                errors.push_back({number, ">= takes a count and an object"});
                continue;
            }
            rest.remove_prefix(space);
        } else {
            step.kind = Step::Kind::expect;
        }
        std::string why;
        auto pattern = parse_json(trim(rest), &why);
        if (!pattern || pattern->type != Json::Type::object) {
            errors.push_back({number, pattern ? "the expectation is not an object" : "bad JSON: " + why});
            continue;
        }
        step.pattern = std::move(*pattern);
        sc.steps.push_back(std::move(step));
    }
    // Guarantees at least one size, so a file without a size option still gets one test.
    if (sc.screens.empty()) sc.screens.emplace_back(768, 1024);
    return sc;
}

Scenario read_scenario(const std::string& path, std::vector<Failure>& errors) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // The scenario returned here is empty, without even the default screen, so look at
        // `errors` first.
        errors.push_back({0, "cannot read " + path});
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parse_scenario(text.str(), path, errors);
}

std::vector<Failure> run_scenario(const Scenario& sc, std::pair<int, int> screen) {
    std::vector<Failure> failures;
    driver::Options options = sc.options;
    options.screen_width = screen.first;
    options.screen_height = screen.second;

    std::stringstream trace;
    std::vector<Json> events;
    std::vector<std::string> raw;
    // Reads the trace lines written since the last look.
    auto collect = [&] {
        for (std::string l; std::getline(trace, l);) {
            std::string why;
            auto event = parse_json(l, &why);
            if (!event) {
                failures.push_back({0, "trace line #" + std::to_string(raw.size()) + " is not JSON (" + why + "): " + l});
                // A null event stands in for the bad line so that `events` and `raw` stay in step;
                // an index found in one is used to print the other.
                event = Json{};
            }
            events.push_back(std::move(*event));
            raw.push_back(std::move(l));
        }
        // Reading to the end leaves the stream in a failed state; without this the simulator's
        // next writes would be lost.
        trace.clear();
    };

    struct Pending {
        const Step* step;
        size_t from;
    };
    // `>!` checks wait here because their range ends at a match not yet known. Each points into
    // `sc.steps` and remembers the cursor from when it was read.
    std::vector<Pending> negatives;
    // Events before `cursor` are used up: the last positive match is just before it.
    size_t cursor = 0;
    // Tests each waiting check from its own start up to but not including `until`, reports its
    // first offender only, and empties the list.
    auto check_negatives = [&](size_t until) {
        for (const Pending& p : negatives) {
            for (size_t i = p.from; i < until && i < events.size(); ++i) {
                if (contains(events[i], p.step->pattern)) {
                    failures.push_back({p.step->line, "an event matches " + p.step->text +
                                                          " where none may:\n" +
                                                          describe(raw, i > 3 ? i - 3 : 0, i + 4, i)});
                    break;
                }
            }
        }
        negatives.clear();
    };

    driver::Simulator simulator(options);
    simulator.launch(trace);
    int status = driver::Simulator::kFinished;
    for (const Step& step : sc.steps) {
        switch (step.kind) {
            case Step::Kind::script:
                // After a malformed line the script is over; its checks still run.
                if (status == driver::Simulator::kFinished &&
                    !simulator.execute(step.text, step.line))
                    status = driver::Simulator::kMalformed;
                break;
            case Step::Kind::expect: {
                // Output of the script lines run so far is still in the stream and must be read
                // before searching.
                collect();
                size_t i = cursor;
                while (i < events.size() && !contains(events[i], step.pattern)) ++i;
                if (i == events.size()) {
                    const size_t from = cursor > 3 ? cursor - 3 : 0;
                    failures.push_back({step.line, "no event matches " + step.text + " after event #" +
                                                       std::to_string(cursor) + " (last matched: #" +
                                                       (cursor ? std::to_string(cursor - 1) : "none") +
                                                       "); the trace from there:\n" +
                                                       describe(raw, from, cursor + 40, cursor ? cursor - 1 : raw.size())});
                    simulator.shutdown();
                    // Waiting `>!` checks and the final status are not looked at on this path.
                    return failures;  // everything after depends on this match
                }
                // With the cursor at 5 and a match at #8, a `>!` read in between covers #5 to #7;
                // the matched event itself is exempt. The cursor then moves to 9.
                check_negatives(i);
                cursor = i + 1;
                break;
            }
            case Step::Kind::expect_none:
                negatives.push_back({&step, cursor});
                break;
            case Step::Kind::expect_count: {
                collect();
                int found = 0;
                // Counting leaves the cursor alone, so a following `>` or `>=` sees the same
                // events again.
                for (size_t i = cursor; i < events.size(); ++i) found += contains(events[i], step.pattern);
                if (found != step.count) {
                    failures.push_back({step.line, std::to_string(found) + " events match " + step.text +
                                                       " since event #" + std::to_string(cursor) + ", not " +
                                                       std::to_string(step.count) + ":\n" +
                                                       describe(raw, cursor, cursor + 40, raw.size())});
                }
                break;
            }
        }
    }
    // Shut down before the last read, so that anything still written to the trace is checked too.
    simulator.shutdown();
    collect();
    check_negatives(events.size());
    if (status != sc.status) {
        failures.push_back({0, "the script ended with status " + std::to_string(status) + ", not " +
                                   std::to_string(sc.status)});
    }
    return failures;
}

}  // namespace scenario
