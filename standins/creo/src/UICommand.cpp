// UI commands: designation from the message file, the icon.
#include <pfcCommand.h>
#include <pfcExceptions.h>

#include <creo_standin/Calls.h>

#include "MessageFile.h"
#include "WorldState.h"

#include <cstring>

namespace creostandin::detail {

// The new command takes ownership of the CommandData, which ~pfcUICommand deletes; its info starts
// with only the name filled in.
pfcUICommand_ptr Access::makeCommand(const std::string& name, const pfcUICommandActionListener_ptr& listener) {
  auto* data = new CommandData();
  data->name = name;
  data->listener = listener;
  data->info.name = name;
  return pfcUICommand_ptr(new pfcUICommand(data));
}

}  // namespace creostandin::detail

namespace {
using namespace creostandin::detail;

// An image the ribbon can show: present, and a PNG when it says so.
bool looksLikeImage(const std::string& name, const std::string& bytes) {
  static const char kPngSignature[] = "\x89PNG\r\n\x1a\n";
  // Names ending in ".png", case-sensitively, must begin with the eight-byte PNG signature; any
  // other file only needs to be non-empty.
  const bool png = name.size() >= 4 && name.compare(name.size() - 4, 4, ".png") == 0;
  if (!png) {
    return !bytes.empty();
  }
  return bytes.size() >= 8 && std::memcmp(bytes.data(), kPngSignature, 8) == 0;
}
}  // namespace

pfcActionListener::pfcActionListener() = default;
pfcActionListener::~pfcActionListener() = default;
pfcApplicationCallback::pfcApplicationCallback() = default;
pfcApplicationCallback::~pfcApplicationCallback() = default;
pfcUICommandActionListener::pfcUICommandActionListener() = default;
pfcUICommandActionListener::~pfcUICommandActionListener() = default;

// The default does nothing; applications override it.
void pfcUICommandActionListener::OnCommand() {}

pfcUICommand::pfcUICommand(CommandData* data) : data_(data) {}

pfcUICommand::~pfcUICommand() {
  delete data_;
}

xstring pfcUICommand::GetName() const {
  return xstring(data_->name);
}

void pfcUICommand::Designate(const xstring& messageFile, const xstring& labelKey, const xstring& helpKey,
                             const xstring& descriptionKey) {
  CREO_STANDIN_CALL("pfcUICommand::Designate", data_->name);
  // A missing or hidden message file throws NotFound, and one that does not parse throws
  // InvalidFile.
  const std::string file = utf8(messageFile);
  const auto content = readTextResource(file);
  if (!content) {
    throw pfcXToolkitNotFound("pfcUICommand::Designate");
  }
  const auto entries = parseMessageFile(*content);
  if (!entries) {
    throw pfcXToolkitInvalidFile("pfcUICommand::Designate");
  }
  WorldState& w = world();
  WorldLock lock(worldMutex());
  std::string texts[3];
  const std::string keys[3] = {utf8(labelKey), utf8(helpKey), utf8(descriptionKey)};
  // All three keys must exist and not be hidden, or MsgNotFound is thrown; since this happens
  // before info is touched, a failure leaves any earlier designation as it was.
  for (int i = 0; i < 3; ++i) {
    const auto found = entries->find(keys[i]);
    if (found == entries->end() || w.hiddenMessageKeys.count(keys[i]) != 0) {
      throw pfcXToolkitMsgNotFound("pfcUICommand::Designate");
    }
    // Only the English text of each entry is kept.
    texts[i] = found->second.english;
  }
  creostandin::CommandInfo& info = data_->info;
  info.designated = true;
  info.messageFile = file;
  info.labelKey = keys[0];
  info.helpKey = keys[1];
  info.descriptionKey = keys[2];
  info.label = texts[0];
  info.help = texts[1];
  info.description = texts[2];
}

void pfcUICommand::SetIcon(const xstring& imageFile) {
  CREO_STANDIN_CALL("pfcUICommand::SetIcon", data_->name);
  const std::string file = utf8(imageFile);
  const auto bytes = readTextResource(file);
  // A missing, hidden or malformed image throws InvalidFile, not NotFound as Designate does.
  if (!bytes || !looksLikeImage(file, *bytes)) {
    throw pfcXToolkitInvalidFile("pfcUICommand::SetIcon");
  }
  WorldLock lock(worldMutex());
  // The icon is recorded as the file name passed in, not the resolved path.
  data_->info.icon = file;
}
