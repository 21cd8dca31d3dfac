#include "blackbox/soak_visitor.h"

#include <random>

#include "blackbox/sample_kiosk.h"
#include "blackbox/timed_script.h"

namespace blackbox {

namespace {

class Visitor {
  public:
    Visitor(unsigned seed, double end) : random_(seed), end_(end) {}

    // A minute into the first attract show, a visitor who uses everything once.
    void first_visit() {
        t_ = 60;
        for (Point p : {place_centre(2), place_centre(0), NEXT_IMAGE, PREVIOUS_IMAGE, SHOW_IMAGE,
                        place_centre(3)}) {
            click(p);
            pause(2, 5);
        }
    }

    // One session: the first click ends the attract show (or, while browsing, lands
    // where it lands), then actions a few seconds apart; then the visitor leaves.
    void visit() {
        const int actions = between(1, 25);
        click(anywhere());
        for (int i = 0; i < actions && t_ < end_; ++i) {
            pause(0.5, 15);
            act();
        }
    }

    // Nobody comes for a while: often past the 300-second idle limit.
    void leave() { pause(chance(0.3) ? 1 : 301, chance(0.3) ? 200 : 1800); }

    bool over() const { return t_ >= end_; }
    std::string text() const { return script_.text(end_); }

  private:
    void act() {
        switch (between(0, 9)) {
        case 0:
        case 1:
            click(place_centre(between(0, SAMPLE_ENTRIES - 1)));
            break;
        case 2:
            click(NEXT_IMAGE);
            break;
        case 3:
            click(PREVIOUS_IMAGE);
            break;
        case 4: // a picture view, left with a click anywhere
            click(SHOW_IMAGE);
            pause(1, 40);
            click(anywhere());
            break;
        case 5:
            click(anywhere());
            break;
        case 6:
            at("move " + point(anywhere()));
            at("rclick");
            break;
        case 7: // a press held down
            at("move " + point(anywhere()));
            at("down");
            pause(1, 10);
            at("up");
            break;
        case 8: // keys other than Esc do nothing, wherever they are read
            at(std::string("key ") + static_cast<char>(between('a', 'z')));
            break;
        default:
            at("move " + point(anywhere()));
            break;
        }
    }

    void click(Point p) { at("click " + point(p)); }

    void at(const std::string& command) {
        if (t_ < end_) {
            script_.at(t_, command);
            t_ = static_cast<double>(script_.now_ms()) / 1000.0;
        }
    }

    void pause(double shortest, double longest) {
        t_ += std::uniform_real_distribution<double>(shortest, longest)(random_);
    }

    int between(int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random_);
    }
    bool chance(double p) { return std::bernoulli_distribution(p)(random_); }
    Point anywhere() { return {between(0, 639), between(0, 479)}; }
    static std::string point(Point p) { return std::to_string(p.x) + " " + std::to_string(p.y); }

    std::mt19937_64 random_;
    double end_;
    double t_ = 0;
    TimedScript script_;
};

} // namespace

std::string soak_visitor_script(unsigned seed, double hours) {
    Visitor visitor(seed, hours * 3600);
    visitor.first_visit();
    visitor.leave();
    while (!visitor.over()) {
        visitor.visit();
        visitor.leave();
    }
    return visitor.text();
}

} // namespace blackbox
