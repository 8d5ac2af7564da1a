/*
 * Formats creo-host's printed record. Transcript serialises every write through its mutex, and
 * catchUp prints only the dialog events, dialog snapshots and browser navigations that appeared
 * since the last call. It tracks them by the last event sequence looked at and by two counts into
 * the snapshot and navigation lists. Events and snapshots are merged into one list sorted by
 * sequence, with a snapshot after the event of the same sequence. Addresses pass through
 * maskTokens, which hides the values of token-like query and fragment parameters. indented and
 * lineAfter are text helpers that the torture parent also applies to a child's captured output.
 */
#include "Transcript.h"

#include <creo_standin/Dialogs.h>
#include <creo_standin/World.h>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <vector>

namespace creohost {
namespace {

namespace dialogs = creostandin::dialogs;

// Casting to unsigned char first keeps std::tolower defined for bytes above 127, which a plain
// char may hold as a negative value.
std::string lower(std::string text) {
  for (char& c : text) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return text;
}

// Matched case-insensitively. Any name containing "token" counts, such as access_token. code,
// password and secret count only as whole names, so response_type or client_code stay visible.
bool secretName(const std::string& name) {
  const std::string n = lower(name);
  return n.find("token") != std::string::npos || n == "code" || n == "password" || n == "secret";
}

std::string maskParameters(const std::string& part) {
  std::string out;
  std::size_t start = 0;
  // The loop runs while start <= size, so a trailing '&' still yields one empty pair. For "a=1&"
  // the pairs are "a=1" and "", and the result is "a=1&" again. An empty part gives "".
  while (start <= part.size()) {
    std::size_t end = part.find('&', start);
    if (end == std::string::npos) {
      end = part.size();
    }
    const std::string pair = part.substr(start, end - start);
    const std::size_t equals = pair.find('=');
    // Only the value is replaced; the name and '=' stay, so code=abc becomes code=***. A pair
    // without '=' is copied whole.
    if (equals != std::string::npos && secretName(pair.substr(0, equals))) {
      out += pair.substr(0, equals + 1) + "***";
    } else {
      out += pair;
    }
    // An '&' is written back only where one was found, so the output keeps the input's separators
    // exactly.
    if (end < part.size()) {
      out += "&";
    }
    start = end + 1;
  }
  return out;
}

// Gives the words printed after "[user] ". Any property other than press, select, close and ribbon
// is printed in the fallback form "<property> until <value> in <dialog>".
std::string userAction(const dialogs::DialogEvent& e) {
  if (e.property == "press") {
    return "press " + e.component + " in " + e.dialog;
  }
  if (e.property == "select") {
    return "select " + e.value + " in " + e.component + " of " + e.dialog;
  }
  if (e.property == "close") {
    return "close " + e.dialog;
  }
  if (e.property == "ribbon") {
    return "press the ribbon button " + e.component + " while " + e.dialog + " is up";
  }
  return e.property + " until " + e.value + " in " + e.dialog;
}

// The place is the dialog alone when the component is empty or repeats the dialog's name, else
// dialog.component. For example, dialog Start and component SignOutButton give "... in
// Start.SignOutButton: <value>".
std::string failure(const dialogs::DialogEvent& e) {
  std::string where = e.dialog;
  if (!e.component.empty() && e.component != e.dialog) {
    where += "." + e.component;
  }
  return e.property + " in " + where + ": " + e.value;
}

// One printable item of the dialog record, ordered by the record's sequence; a snapshot comes
// after the event whose sequence it carries.
struct Item {
  std::uint64_t sequence = 0;
  // 0 for an event, 1 for a snapshot. Among items of equal sequence, this puts the snapshot after
  // the event.
  int order = 0;
  std::string text;
};

}  // namespace

// Each write holds mutex_ and flushes before returning, so text from several threads never
// interleaves.
void Transcript::line(const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  out_ << text << "\n";
  out_.flush();
}

void Transcript::block(const std::string& title, const std::string& body) {
  std::lock_guard<std::mutex> lock(mutex_);
  out_ << title << "\n" << indented(body);
  out_.flush();
}

// Within one call the dialog items are written before the navigations. A navigation is therefore
// printed after the dialog items gathered in the same call.
void Transcript::catchUp() {
  std::lock_guard<std::mutex> lock(mutex_);
  dialogsLocked();
  navigationsLocked();
  out_.flush();
}

// Needs mutex_ held by the caller. eventsPrinted_ takes the sequence of each event looked at,
// including kinds that print nothing, so later calls skip them.
void Transcript::dialogsLocked() {
  std::vector<Item> items;
  for (const dialogs::DialogEvent& e : dialogs::events()) {
    if (e.sequence <= eventsPrinted_) {
      continue;
    }
    eventsPrinted_ = e.sequence;
    if (e.kind == dialogs::EventKind::UserAction) {
      items.push_back({e.sequence, 0, "[user] " + userAction(e) + "\n"});
    } else if (e.kind == dialogs::EventKind::Failure) {
      items.push_back({e.sequence, 0, "[failure] " + failure(e) + "\n"});
    }
  }
  const std::vector<dialogs::Snapshot> all = dialogs::snapshots();
  // snapshotsPrinted_ is an index into the whole snapshot list, so only snapshots appended since
  // the last call are added.
  for (; snapshotsPrinted_ < all.size(); ++snapshotsPrinted_) {
    const dialogs::Snapshot& s = all[snapshotsPrinted_];
    // An activation snapshot reads "<name> displayed"; any other moment m reads "<name> before m".
    const std::string when = s.moment == "activation" ? "displayed" : "before " + s.moment;
    items.push_back({s.sequence, 1, "[dialog] " + s.view.name + " " + when + "\n" + indented(dialogs::render(s.view))});
  }
  // The sort is stable, so items with the same sequence and order keep the order in which they
  // were gathered.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    return a.sequence != b.sequence ? a.sequence < b.sequence : a.order < b.order;
  });
  for (const Item& item : items) {
    out_ << item.text;
  }
}

// A browserSize below zero prints as "size not set". A set size prints as a number, for example
// "[browser] window 1, size 50: <masked address>".
void Transcript::navigationsLocked() {
  const std::vector<creostandin::Navigation> all = creostandin::navigations();
  for (; navigationsPrinted_ < all.size(); ++navigationsPrinted_) {
    const creostandin::Navigation& n = all[navigationsPrinted_];
    std::ostringstream size;
    if (n.browserSize < 0) {
      size << "size not set";
    } else {
      size << "size " << n.browserSize;
    }
    out_ << "[browser] window " << n.windowId << ", " << size.str() << ": " << maskTokens(n.url) << "\n";
  }
}

// Each line gains four spaces and a newline, including a last line that had none. An empty body
// gives an empty string.
std::string indented(const std::string& body) {
  std::istringstream lines(body);
  std::string line;
  std::string out;
  while (std::getline(lines, line)) {
    out += "    " + line + "\n";
  }
  return out;
}

// Later matches overwrite earlier ones, so the last matching line wins. Stripping '\r' lets output
// with Windows line ends match too.
std::string lineAfter(const std::string& output, const std::string& prefix) {
  std::istringstream lines(output);
  std::string line;
  std::string found;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    if (line.compare(0, prefix.size(), prefix) == 0) {
      found = line.substr(prefix.size());
    }
  }
  return found;
}

// The split is at the first '?' or '#'. A '?' followed by a later '#' masks query and fragment
// separately: "a?code=x#token=y" gives "a?code=***#token=***". Otherwise everything after the
// split is one part: "a#password=p" gives "a#password=***".
std::string maskTokens(const std::string& url) {
  const std::size_t query = url.find_first_of("?#");
  if (query == std::string::npos) {
    return url;
  }
  std::string out = url.substr(0, query + 1);
  const std::size_t fragment = url.find('#', query + 1);
  if (url[query] == '?' && fragment != std::string::npos) {
    return out + maskParameters(url.substr(query + 1, fragment - query - 1)) + "#" +
           maskParameters(url.substr(fragment + 1));
  }
  return out + maskParameters(url.substr(query + 1));
}

}  // namespace creohost
