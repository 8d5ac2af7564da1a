// The Creo stand-in's reader of dialog resource files (the text directory's "<name>.res"). The
// file name given to the reader is taken from the name the text declares after "(Dialog ", so
// mutated seeds get past the name check. A text is either a dialog or one std::runtime_error
// "<file>:<line>:<column>: ..."; a dialog read has unique component names, each parent declared
// before its children, and option menus that select only their own items.
#include <creo_standin/Dialogs.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <set>
#include <stdexcept>
#include <string>

namespace {

namespace dlg = creostandin::dialogs;

[[noreturn]] void broken(const std::string& what) {
  std::cerr << what << "\n";
  std::abort();
}

std::string declaredName(const std::string& text) {
  const std::string opening = "(Dialog ";
  const std::size_t at = text.find(opening);
  if (at == std::string::npos) {
    return "Fuzz";
  }
  const std::size_t begin = at + opening.size();
  // A file name holds no NUL, whatever the text declares.
  const std::size_t end = text.find_first_of(std::string(" \t\r\n();\"\0", 9), begin);
  return text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

void checkDialog(const dlg::DialogView& view) {
  std::set<std::string> names{view.name};
  for (const dlg::ComponentView& c : view.components) {
    if (!c.parent.empty() && names.count(c.parent) == 0) {
      broken("component " + c.name + " comes before its parent " + c.parent);
    }
    if (!names.insert(c.name).second) {
      broken("component name " + c.name + " twice");
    }
    for (const std::string& selected : c.selectedNames) {
      bool listed = false;
      for (const std::string& item : c.itemNames) {
        listed = listed || item == selected;
      }
      if (!listed) {
        broken("option menu " + c.name + " selects " + selected + ", not one of its items");
      }
    }
    if (c.itemNames.size() != c.itemTexts.size()) {
      broken("option menu " + c.name + " has items without texts");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string file = declaredName(text) + ".res";
  try {
    checkDialog(dlg::parseResourceText(text, file));
  } catch (const std::runtime_error& failure) {
    const std::string message = failure.what();
    if (message.compare(0, file.size() + 1, file + ":") != 0) {
      broken("an error that does not name its place: " + message);
    }
  }
  return 0;
}
