// The resource reader: a small S-expression lexer and a parser that knows every component kind
// and which attributes each kind takes, so a typo fails at load with its line and column.
#include "Resource.h"

#include <creo_standin/TextDirectory.h>
#include <uifcComponent.h>

#include <cctype>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace creostandin {
namespace dialogs {
namespace {

enum class TokenType { Open, Close, Symbol, String, End };

// An End token carries the line and column where input ran out, so "missing parenthesis" errors
// point at the end of the file.
struct Token {
  TokenType type = TokenType::End;
  std::string text;
  int line = 1;
  int column = 1;
};

// Holds references to the text and file name, so both must outlive the lexer. It produces tokens
// on demand with one token of lookahead.
class Lexer {
 public:
  Lexer(const std::string& text, const std::string& file) : text_(text), file_(file) {}

  // The token read ahead is cached until take() consumes it, so repeated peeks read the input only
  // once.
  const Token& peek() {
    if (!peeked_) {
      next_ = read();
      peeked_ = true;
    }
    return next_;
  }

  Token take() {
    peek();
    peeked_ = false;
    return next_;
  }

  // The message has the form file:line:column: what, with a 1-based line and column.
  [[noreturn]] void fail(int line, int column, const std::string& what) const {
    std::ostringstream out;
    out << file_ << ":" << line << ":" << column << ": " << what;
    throw ResourceError(out.str());
  }

 private:
  // Returns '\0' past the end, so callers can test characters without a separate bounds check.
  char current() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
  bool atEnd() const { return pos_ >= text_.size(); }

  // Lines and columns are counted from 1; a newline starts the next line at column 1.
  void advance() {
    if (text_[pos_] == '\n') {
      ++line_;
      column_ = 1;
    } else {
      ++column_;
    }
    ++pos_;
  }

  void skipSpaceAndComments() {
    while (!atEnd()) {
      const char c = current();
      // A ';' comment runs to the end of its line; the newline itself is consumed by the next
      // iteration as whitespace.
      if (c == ';') {
        while (!atEnd() && current() != '\n') {
          advance();
        }
      } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
        advance();
      } else {
        return;
      }
    }
  }

  Token read() {
    skipSpaceAndComments();
    Token t;
    t.line = line_;
    t.column = column_;
    if (atEnd()) {
      return t;
    }
    const char c = current();
    if (c == '(' || c == ')') {
      t.type = c == '(' ? TokenType::Open : TokenType::Close;
      t.text = c;
      advance();
      return t;
    }
    if (c == '"') {
      t.type = TokenType::String;
      t.text = readString(t);
      return t;
    }
    t.type = TokenType::Symbol;
    // A symbol ends at whitespace, a parenthesis, ';' or '"', so "Width 5)" yields the symbol "5"
    // and then a Close.
    while (!atEnd() && std::string(" \t\r\n();\"").find(current()) == std::string::npos) {
      t.text += current();
      advance();
    }
    return t;
  }

  std::string readString(const Token& start) {
    advance();  // opening quote
    std::string value;
    while (true) {
      // Strings may not span lines; a raw newline or the end of input inside quotes reports the
      // opening quote's position.
      if (atEnd() || current() == '\n') {
        fail(start.line, start.column, "unterminated string");
      }
      const char c = current();
      advance();
      if (c == '"') {
        return value;
      }
      if (c != '\\') {
        value += c;
        continue;
      }
      if (atEnd()) {
        fail(start.line, start.column, "unterminated string");
      }
      const char e = current();
      switch (e) {
        case 'n': value += '\n'; break;
        case 't': value += '\t'; break;
        case '"': value += '"'; break;
        case '\\': value += '\\'; break;
        // By now the escape letter has been read but not consumed, so column_ - 1 points at the
        // backslash.
        default: fail(line_, column_ - 1, std::string("unknown escape \\") + e + " in string");
      }
      advance();
    }
  }

  const std::string& text_;
  const std::string& file_;
  std::size_t pos_ = 0;
  int line_ = 1;
  int column_ = 1;
  Token next_;
  bool peeked_ = false;
};

// On a match, kind is set and true is returned. "Dialog" is not in the table, so it can only
// appear as the resource's head.
bool isComponentKind(const std::string& head, ComponentKind& kind) {
  static const std::pair<const char*, ComponentKind> kinds[] = {{"Layout", ComponentKind::Layout},
                                                                 {"Label", ComponentKind::Label},
                                                                 {"PushButton", ComponentKind::PushButton},
                                                                 {"OptionMenu", ComponentKind::OptionMenu}};
  for (const auto& k : kinds) {
    if (head == k.first) {
      kind = k.second;
      return true;
    }
  }
  return false;
}

// The first character must be a letter or underscore and the rest letters, digits or underscores.
// "ok_1" passes; "1ok" and "a-b" fail.
bool isName(const std::string& text) {
  if (text.empty() || !(std::isalpha(static_cast<unsigned char>(text[0])) || text[0] == '_')) {
    return false;
  }
  for (char c : text) {
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) {
      return false;
    }
  }
  return true;
}

// Bits of the kinds an attribute belongs to.
enum : unsigned {
  // Each kind has one bit, so an attribute's allowed kinds form a mask tested against bitOf(kind).
  kDialog = 1u << 0,
  kLayout = 1u << 1,
  kLabel = 1u << 2,
  kButton = 1u << 3,
  kMenu = 1u << 4,
  kComponents = kLayout | kLabel | kButton | kMenu,
  kAll = kDialog | kComponents,
};

unsigned bitOf(ComponentKind kind) {
  switch (kind) {
    case ComponentKind::Dialog: return kDialog;
    case ComponentKind::Layout: return kLayout;
    case ComponentKind::Label: return kLabel;
    case ComponentKind::PushButton: return kButton;
    case ComponentKind::OptionMenu: return kMenu;
  }
  return 0;
}

// Look-only attributes: kept for the record, never interpreted.
struct LookSpec {
  const char* name;
  unsigned kinds;
  const char* words;  // allowed words separated by '|', or null for a non-negative integer
};

const LookSpec kLookSpecs[] = {
    {"Width", kAll, nullptr},
    {"Height", kDialog | kLayout, nullptr},
    {"Padding", kDialog | kLayout, nullptr},
    {"Spacing", kDialog | kLayout, nullptr},
    {"Orientation", kDialog | kLayout, "Vertical|Horizontal"},
    {"Align", kComponents, "Start|Center|End|Stretch"},
    {"Font", kLabel | kButton, "Title|Heading|Body|Caption"},
    {"Style", kComponents, "Plain|Primary|Secondary|Link|Card|Banner|Warning|Info|Footer|Muted|Error|Success"},
    {"Wrap", kLabel, "True|False"},
};

// Compares whole words only, so "Cent" does not match "Center".
bool wordAllowed(const char* words, const std::string& word) {
  std::istringstream list(words);
  std::string w;
  while (std::getline(list, w, '|')) {
    if (w == word) {
      return true;
    }
  }
  return false;
}

// Bounds the recursion depth of parseBody and parseComponent.
constexpr int kMostLayoutDepth = 64;

class Parser {
 public:
  Parser(const std::string& text, const std::string& file) : lexer_(text, file), file_(file) {}

  ResourceDefinition parse() {
    expect(TokenType::Open, "a resource starts with (Dialog <name> ...)");
    const Token head = expect(TokenType::Symbol, "a resource starts with (Dialog <name> ...)");
    if (head.text != "Dialog") {
      fail(head, "a resource starts with (Dialog <name> ...), not (" + head.text);
    }
    const Token name = expect(TokenType::Symbol, "the dialog needs a name");
    if (!isName(name.text)) {
      fail(name, "\"" + name.text + "\" is not a valid dialog name");
    }
    // The dialog name must equal the file name without extension. "Main.res" must declare (Dialog
    // Main ...).
    const std::string stem = std::filesystem::u8path(file_).stem().u8string();
    if (name.text != stem) {
      fail(name, "the file declares dialog \"" + name.text + "\"; its name must be \"" + stem + "\"");
    }
    def_.name = name.text;
    // The dialog's name joins the set of component names, so no component may reuse it.
    names_.insert(name.text);
    parseBody(ComponentKind::Dialog, -1, 0);
    // After the dialog's closing parenthesis, only whitespace and comments may follow.
    const Token rest = lexer_.take();
    if (rest.type != TokenType::End) {
      fail(rest, "text after the dialog's closing parenthesis");
    }
    return def_;
  }

 private:
  [[noreturn]] void fail(const Token& at, const std::string& what) const {
    lexer_.fail(at.line, at.column, what);
  }

  Token expect(TokenType type, const std::string& what) {
    Token t = lexer_.take();
    if (t.type != type) {
      fail(t, t.type == TokenType::End ? what + " (end of file reached; a parenthesis is missing?)" : what);
    }
    return t;
  }

  // Attributes and children of the dialog (owner -1) or of def_.components[owner], up to and
  // including the closing parenthesis.
  void parseBody(ComponentKind ownerKind, int owner, int depth) {
    // Duplicate attributes are tracked per body, so two components may each set Text once.
    std::set<std::string> seen;
    while (true) {
      const Token t = lexer_.take();
      if (t.type == TokenType::Close) {
        return;
      }
      if (t.type != TokenType::Open) {
        fail(t, t.type == TokenType::End ? "end of file inside a list; a closing parenthesis is missing"
                                         : "expected ( or ), found \"" + t.text + "\"");
      }
      const Token head = expect(TokenType::Symbol, "expected a component kind or an attribute name");
      ComponentKind kind;
      if (isComponentKind(head.text, kind)) {
        if (ownerKind != ComponentKind::Dialog && ownerKind != ComponentKind::Layout) {
          fail(head, "only a Layout holds components; " + std::string(kindName(ownerKind)) + " \"" +
                         def_.components[static_cast<std::size_t>(owner)].name + "\" cannot");
        }
        parseComponent(kind, owner, depth);
        continue;
      }
      // Item is exempt from the duplicate check because a menu lists one Item per entry.
      if (head.text != "Item" && !seen.insert(head.text).second) {
        fail(head, "attribute " + head.text + " is given twice");
      }
      std::vector<Token> values;
      // Values run up to the closing parenthesis. A nested list or end of file inside an attribute
      // is an error, so an attribute takes no sub-lists.
      for (Token v = lexer_.take(); v.type != TokenType::Close; v = lexer_.take()) {
        if (v.type == TokenType::End || v.type == TokenType::Open) {
          fail(v, "attribute " + head.text + " takes plain values and ends with )");
        }
        values.push_back(v);
      }
      applyAttribute(head, values, ownerKind, owner);
    }
  }

  // Components are stored flat in declaration order, parents before children, with depth recording
  // the nesting.
  void parseComponent(ComponentKind kind, int owner, int depth) {
    const Token name = expect(TokenType::Symbol, std::string(kindName(kind)) + " needs a name");
    // The reader recurses once per layout: a bound keeps a malformed file from exhausting the stack.
    if (depth >= kMostLayoutDepth) {
      fail(name, "layouts nested more than " + std::to_string(kMostLayoutDepth) + " deep");
    }
    if (!isName(name.text)) {
      fail(name, "\"" + name.text + "\" is not a valid component name");
    }
    // Names are unique across the whole resource, not just among siblings.
    if (!names_.insert(name.text).second) {
      fail(name, "the name \"" + name.text + "\" is declared twice");
    }
    ComponentView c;
    c.name = name.text;
    c.kind = kind;
    c.parent = owner < 0 ? std::string() : def_.components[static_cast<std::size_t>(owner)].name;
    c.depth = depth;
    def_.components.push_back(c);
    // An index is kept instead of a reference because the recursive parseBody pushes more
    // components and may reallocate the vector.
    const int index = static_cast<int>(def_.components.size()) - 1;
    parseBody(kind, index, depth + 1);
    // The component is looked up again by index for the same reason: earlier references may have
    // moved during parsing of the children.
    finishComponent(def_.components[static_cast<std::size_t>(index)], name);
  }

  void finishComponent(ComponentView& c, const Token& at) {
    if (c.kind != ComponentKind::OptionMenu) {
      return;
    }
    // A menu with items but no Selected selects its first item. Items A and B with no Selected
    // give A.
    if (c.selectedNames.empty() && !c.itemNames.empty()) {
      c.selectedNames.push_back(c.itemNames.front());
    }
    for (const std::string& selected : c.selectedNames) {
      bool listed = false;
      for (const std::string& item : c.itemNames) {
        listed = listed || item == selected;
      }
      if (!listed) {
        fail(at, "option menu \"" + c.name + "\" selects \"" + selected + "\", which is not one of its items");
      }
    }
  }

  void needCount(const Token& head, const std::vector<Token>& values, std::size_t count, const std::string& form) {
    if (values.size() != count) {
      fail(head, head.text + " takes " + form);
    }
  }

  std::string text(const Token& head, const std::vector<Token>& values) {
    needCount(head, values, 1, "one \"text\"");
    if (values[0].type != TokenType::String) {
      fail(values[0], head.text + " takes a text in double quotes");
    }
    return values[0].text;
  }

  bool boolean(const Token& head, const std::vector<Token>& values) {
    needCount(head, values, 1, "True or False");
    if (values[0].text != "True" && values[0].text != "False") {
      fail(values[0], head.text + " takes True or False, not \"" + values[0].text + "\"");
    }
    return values[0].text == "True";
  }

  int integer(const Token& value, const std::string& what, int low, int high) {
    const std::string& t = value.text;
    // At most six digits are accepted, so stoi cannot overflow and no sign or space slips through.
    // For example, "1234567" fails before any conversion.
    bool digits = value.type == TokenType::Symbol && !t.empty() && t.size() < 7;
    for (char c : t) {
      digits = digits && std::isdigit(static_cast<unsigned char>(c));
    }
    const int n = digits ? std::stoi(t) : -1;
    if (!digits || n < low || n > high) {
      fail(value, what + " takes a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
                      ", not \"" + t + "\"");
    }
    return n;
  }

  void applyAttribute(const Token& head, const std::vector<Token>& values, ComponentKind kind, int owner) {
    const unsigned bit = bitOf(kind);
    const std::string& a = head.text;
    // The lambda fails when the attribute does not apply to the kind being parsed, naming both in
    // the message.
    auto allowed = [&](unsigned kinds) {
      if ((kinds & bit) == 0) {
        fail(head, std::string(kindName(kind)) + " has no attribute " + a);
      }
    };
    // Title, Activation and DialogStyle apply only to the dialog itself. On a component, these
    // names fall through to the final "has no attribute" error.
    if (kind == ComponentKind::Dialog) {
      if (a == "Title") {
        def_.title = text(head, values);
        return;
      }
      if (a == "Activation") {
        needCount(head, values, 1, "Blocking or Returning");
        if (values[0].text != "Blocking" && values[0].text != "Returning") {
          fail(values[0], "Activation takes Blocking or Returning, not \"" + values[0].text + "\"");
        }
        def_.mode = values[0].text == "Returning" ? ActivationMode::Returning : ActivationMode::Blocking;
        return;
      }
      if (a == "DialogStyle") {
        needCount(head, values, 1, "a style number");
        def_.style = integer(values[0], a, 0, 4);
        return;
      }
    }
    for (const LookSpec& spec : kLookSpecs) {
      if (a != spec.name) {
        continue;
      }
      allowed(spec.kinds);
      needCount(head, values, 1, spec.words ? std::string("one of ") + spec.words : "a whole number");
      // The integer check either passes or throws itself, so the comma expression yields false and
      // only the word case can reach this fail.
      if (spec.words ? !wordAllowed(spec.words, values[0].text) : (integer(values[0], a, 0, 10000), false)) {
        fail(values[0], a + " takes one of " + spec.words + ", not \"" + values[0].text + "\"");
      }
      (owner < 0 ? def_.look : def_.components[static_cast<std::size_t>(owner)].look)[a] = values[0].text;
      return;
    }
    // Any other attribute on the dialog is an error; the rest apply only to components.
    if (owner < 0) {
      fail(head, "Dialog has no attribute " + a);
    }
    ComponentView& c = def_.components[static_cast<std::size_t>(owner)];
    if (a == "Text") {
      allowed(kLabel | kButton);
      c.text = text(head, values);
    } else if (a == "Image") {
      allowed(kLabel);
      c.image = text(head, values);
    } else if (a == "Visible") {
      allowed(kComponents);
      c.visible = boolean(head, values);
    } else if (a == "ReserveSpace") {
      allowed(kLayout);
      c.reservesSpace = boolean(head, values);
    } else if (a == "Enabled") {
      allowed(kButton);
      c.enabled = boolean(head, values);
    } else if (a == "Background") {
      allowed(kButton);
      needCount(head, values, 3, "three numbers: red green blue");
      c.background = Color{integer(values[0], a, 0, 255), integer(values[1], a, 0, 255), integer(values[2], a, 0, 255)};
    } else if (a == "Item") {
      allowed(kMenu);
      needCount(head, values, 2, "an item name and its \"text\"");
      if (values[1].type != TokenType::String) {
        fail(values[1], "the item's text goes in double quotes");
      }
      c.itemNames.push_back(values[0].text);
      c.itemTexts.push_back(values[1].text);
    } else if (a == "Selected") {
      allowed(kMenu);
      needCount(head, values, 1, "one item name");
      // Selected replaces rather than appends, and the name is checked against the items only when
      // the component closes, so Selected may come before its Items.
      c.selectedNames = {values[0].text};
    } else {
      fail(head, std::string(kindName(kind)) + " has no attribute " + a);
    }
  }

  mutable Lexer lexer_;
  std::string file_;
  ResourceDefinition def_;
  std::set<std::string> names_;
};

}  // namespace

ResourceDefinition parseResource(const std::string& text, const std::string& fileName) {
  return Parser(text, fileName).parse();
}

ResourceDefinition loadResource(const std::string& resource) {
  // A resource named "Main" is read from Main.res in the text directory, so the stem check in
  // parse() requires the file to declare dialog Main.
  const std::string fileName = resource + ".res";
  const auto path = std::filesystem::u8path(textDirectory()) / std::filesystem::u8path(fileName);
  // The file is opened in binary so the bytes reach the lexer unchanged; '\r' is skipped there as
  // whitespace.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw ResourceMissing("no resource file \"" + fileName + "\" in the text directory \"" + textDirectory() + "\"");
  }
  std::ostringstream content;
  content << in.rdbuf();
  return parseResource(content.str(), fileName);
}

// Builds a view directly from text without touching the shared state, so forced modes do not apply
// here; the style rule still forces Blocking.
DialogView parseResourceText(const std::string& text, const std::string& fileName) {
  const ResourceDefinition def = parseResource(text, fileName);
  DialogView view;
  view.name = def.name;
  // The resource is named after the file stem, which parse() has already required to equal the
  // dialog name.
  view.resource = std::filesystem::u8path(fileName).stem().u8string();
  view.title = def.title;
  view.style = def.style;
  view.mode = def.style == uifcDIALOG_STYLE_PARENT_AND_MENU_MODAL ? ActivationMode::Blocking : def.mode;
  view.components = def.components;
  return view;
}

}  // namespace dialogs
}  // namespace creostandin
