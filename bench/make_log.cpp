// tallyx-make-log: writes a large, realistic activity log of a busy board to standard
// output, the same bytes for the same seed on every machine: caller sessions of log-on,
// bulletins, doors, transfers, messages and a log-off, day separators, menu hooks and the
// odd line in lower case or with code page 437 letters.
//
//   tallyx-make-log MEGABYTES [SEED]

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// SplitMix64: fixed output for a fixed seed, unlike the standard distributions.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    // The state only steps by a constant, wrapping at 64 bits; the shifts and multiplications work
    // on the copy `z`, so the mixing never feeds back into the sequence.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Gives 0 to n - 1. `n` must be above zero, as it is the divisor; pick() therefore needs a list
  // that is not empty.
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
  template <class T>
  const T& pick(const std::vector<T>& items) { return items[static_cast<std::size_t>(below(static_cast<int>(items.size())))]; }

 private:
  std::uint64_t state_;
};

const std::vector<std::string> kNames = {
    "TOM BAKER", "SUSAN PRICE", "RAY OKAFOR", "LINDA CHO", "MARTHA GREENE", "HAROLD VOSS",
    "PETE SANDOVAL", "Karen Wolfe", "ED HARLAN", "J\x94rg M\x81ller", "ANNE LAMBERT", "GUS PAPPAS"};
const std::vector<std::string> kTowns = {"AKRON, OH", "CANTON, OH", "KENT, OH", "STOW, OH",
                                         "Toledo, OH", "RAVENNA, OH", "ALLIANCE, OH", "ERIE, PA"};
const std::vector<std::string> kSpeeds = {"300 BAUD", "1200 BAUD", "1200 BPS", "2400 BAUD", "2400 BPS",
                                          "4800 BPS", "9600 BAUD", "9600 BPS", "14400 BAUD", "14400 BPS",
                                          "19200 BPS", "38400 BAUD", "38400 BPS"};
const std::vector<std::string> kDays = {"SAT", "SUN", "MON", "TUE", "WED", "THU", "FRI"};
const std::vector<std::string> kFiles = {"QWK0412.ZIP", "RECIPES.ZIP", "PKTOOLS.EXE", "MAPS.ZIP",
                                         "NODELIST.ZIP", "SHUTTLE.GIF", "WEATHER.TXT", "TETRIS2.ZIP"};
// An entry listed twice is picked twice as often: ZMODEM comes up in 2 of 8 transfers. The
// log-offs below are weighted the same way, with 3 of 8 normal.
const std::vector<std::string> kProtocols = {"ZMODEM", "ZMODEM", "YMODEM", "XMODEM", "1K-XMODEM",
                                             "KERMIT", "ASCII", "HS/LINK"};
const std::vector<std::string> kHooks = {"MAIN1", "MAIN2", "MSG1", "MSG2", "FILE1", "FILE2", "SYSOP1", "SYSOP2"};
const std::vector<std::string> kLogoffs = {
    "LOGGED OFF NORMALLY", "LOGGED OFF NORMALLY", "LOGGED OFF NORMALLY", "LOGGED OFF BY DROPPING CARRIER",
    "EXCEEDED THEIR TIME LIMIT", "LOGGED OFF FOR LACK OF ACTIVITY.", "WAS FORCED OFF (EVENT PENDING)",
    "LOGGED OFF AFTER 3 ILLEGAL PASSWORD ATTEMPTS"};

// For 0 to 99 only: 7 gives "07", while 100 would give a character that is no digit.
std::string twoDigits(int n) { return std::string{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)}; }

// Writes the log as a run of days, each a separator line followed by sessions. The weekday, date
// and minute are shared by all the lines, so day() has to come before the first session(): until
// then the date is 0 and a log-on would read 12-00-94.
class LogWriter {
 public:
  explicit LogWriter(std::uint64_t seed) : random_(seed) {}

  std::size_t written() const { return written_; }

  void day() {
    // Both step before the line is written, so the first day is SUN, 12-01-94. The date goes from
    // 28 back to 1, and as 28 is four whole weeks, each date keeps its weekday.
    day_ = (day_ + 1) % 7;
    date_ = (date_ % 28) + 1;
    line(std::string(30, '-') + " " + kDays[day_] + ", 12-" + twoDigits(date_) + "-94 " + std::string(30, '-'));
    // The day starts at some minute of its first hour, whatever time the last one reached.
    minute_ = random_.below(60);
  }

  void session() {
    const std::string& name = random_.pick(kNames);
    // One session in twenty is a local log-on, which has neither town nor speed.
    if (random_.below(20) == 0) {
      event(name + " LOGGED ON LOCALLY  " + kDays[day_] + ", 12-" + twoDigits(date_) + "-94  " + clock() + ":12");
    } else {
      std::string logon = name + " (" + random_.pick(kTowns) + ") LOGGED ON AT " + random_.pick(kSpeeds) + "  " +
                          kDays[day_] + ", 12-" + twoDigits(date_) + "-94";
      // About one remote log-on in six is lowered as a whole line, the name, town, speed and day
      // included.
      if (random_.below(6) == 0) logon = lower(logon);
      event(logon);
    }
    // Between 0 and 7 activities, so a session may be a log-on followed directly by its log-off.
    for (int n = random_.below(8); n > 0; --n) activity(name);
    event(name + " " + random_.pick(kLogoffs));
  }

 private:
  void activity(const std::string& name) {
    switch (random_.below(12)) {
      case 0: event("BULLETIN #" + std::to_string(1 + random_.below(42)) + " READ"); break;
      case 1: event("* DOOR #: " + std::to_string(1 + random_.below(52)) + " STARPORT TRADER"); break;
      case 2: event("OPENED DOOR" + std::to_string(1 + random_.below(52)) + ".BAT (BLACKJACK)"); break;
      case 3: event("DOWNLOADED " + random_.pick(kFiles) + " USING " + random_.pick(kProtocols)); break;
      case 4: event("UPLOADED " + random_.pick(kFiles) + " USING " + random_.pick(kProtocols)); break;
      case 5: event("* MENU HOOK (" + random_.pick(kHooks) + ".BAT)"); break;
      case 6: event("READ " + std::to_string(random_.below(40)) + " MESSAGES IN CONFERENCE 0 (MAIN BOARD)"); break;
      case 7: event("LEFT MESSAGE #" + std::to_string(1000 + random_.below(9000)) + " TO " + name + " IN CONFERENCE 2 (COOKING)"); break;
      // Any number but 0 takes the first text: an even choice here, two in three for the download
      // failure and three in four for the file scan below.
      case 8: event(random_.below(2) ? "SYSOP PAGED" : "NEWSLETTER FILE READ"); break;
      case 9: event(random_.below(3) ? "DOWNLOAD FAILURE: BIGFILE.ARJ (YMODEM)" : "UPLOAD FAILURE: X.ZIP (ZMODEM)"); break;
      case 10: event(random_.below(4) ? "SCANNED FILE AREA 3 (UTILITIES)" : "SYSOP DROPPED TO DOS (DROPDOS.BAT)"); break;
      default: event("RETURNED FROM DOOR"); break;
    }
  }

  // Minutes past midnight wrap to hour 0, so 1500 shows as 01:00; the date stays until the next
  // day().
  std::string clock() const { return twoDigits(minute_ / 60 % 24) + ":" + twoDigits(minute_ % 60); }
  void event(const std::string& text) {
    // Adds 0 to 3 minutes before the stamp is made, so times within a day never run backwards
    // except at the wrap past midnight.
    minute_ += random_.below(4);
    line(clock() + " " + text);
  }
  static std::string lower(std::string text) {
    // Only A to Z change; code page 437 letters keep their bytes.
    for (char& c : text) if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
  }
  void line(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fwrite("\r\n", 1, 2, stdout);
    // The 2 is the carriage return and line feed, so that the total matches the bytes put out.
    written_ += text.size() + 2;
  }

  Random random_;
  std::size_t written_ = 0;
  std::size_t day_ = 0;
  int date_ = 0;
  int minute_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: tallyx-make-log MEGABYTES [SEED]\n");
    return 1;
  }
  // Megabytes are millions of bytes here. An argument that is no number reads as 0, and then
  // nothing is written.
  const std::size_t limit = static_cast<std::size_t>(std::strtoull(argv[1], nullptr, 10)) * 1000 * 1000;
  LogWriter log(argc == 3 ? std::strtoull(argv[2], nullptr, 10) : 1994);
  while (log.written() < limit) {
    log.day();
    // The size is checked between sessions, never inside one, so the log ends with a log-off and
    // may run past the limit by part of a session.
    for (int session = 0; session < 60 && log.written() < limit; ++session) log.session();
  }
  return 0;
}
