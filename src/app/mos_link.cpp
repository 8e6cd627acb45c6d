/*
 * Runs the MOS link between the prompter and newsroom systems, in both directions. Incoming peers
 * connect to the listening port, and to the port below it when that opens. Each peer takes a slot
 * in device_; its bytes pass through the device, and the device's replies go back on the same
 * connection. Outgoing messages wait in outbox_ and go out one at a time, each over its own
 * connection with a timeout, and send_next_ moves on to the next. SegmentFed looks ahead of the
 * prompt position for cues and either sends them at once or holds them in events_ for a manual
 * trigger. The Application methods at the end build the link from the settings, switch it on and
 * off, and carry out the device's due commands.
 */
#include "app/mos_link.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "app/application.h"
#include "config/settings_keys.h"
#include "formats/number_text.h"
#include "platform/files.h"
#include "runorder/story_status.h"

namespace telvane::app {

using config::Key;

namespace {

// Catalogue numbers for the status notices. Each notice pairs a number with a suffix, such as the
// port or the peer's name.
constexpr int kListeningNotice = 730;
constexpr int kConnectedNotice = 729;
constexpr int kDisconnectedNotice = 1122;
constexpr int kCannotListenNotice = 1333;
constexpr int kSentNotice = 1137;
constexpr int kSendFailedNotice = 1148;
constexpr int kOnAirUnchangedNotice = 434;

// The compiler's build date ("Dec 13 2026") as a MOS time at midnight.
std::string BuildDate() {
  static constexpr const char* kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
  const char* date = __DATE__;
  platform::LocalTime t;
  const char* found = std::strstr(kMonths, std::string(date, 3).c_str());
  // The month names are three letters each, so the offset of the match divided by three gives the
  // month's index. "Mar" is found at 6, and 6 / 3 + 1 = 3. A name that is not found gives January.
  t.month = found ? static_cast<int>(found - kMonths) / 3 + 1 : 1;
  // __DATE__ is "Mmm dd yyyy" with the day padded by a space, so atoi at offset 4 reads " 5" as 5,
  // and atoi at offset 7 reads the year.
  t.day = std::atoi(date + 4);
  t.year = std::atoi(date + 7);
  return newsroom::MosTimeText(t);
}

}  // namespace

MosLink::MosLink(const platform::Host& host, runorder::RunOrder& run,
                 newsroom::MosDeviceSettings settings, MosLinkOptions options, Status status)
    : host_(host),
      run_(run),
      device_(run, std::move(settings)),
      options_(std::move(options)),
      status_(std::move(status)) {
  // A missing path or file leaves table_ as it was constructed. If the capped read gives no text,
  // the table is also left unchanged.
  if (!options_.table_path.empty() && platform::FileExists(options_.table_path)) {
    if (auto text = platform::ReadWholeFile(options_.table_path, 1u << 20)) {
      table_ = newsroom::NcsTable::Parse(*text);
    }
  }
  // Armed by SendNext for each outgoing exchange. If it fires first, the attempt counts as
  // undelivered.
  send_timeout_ = host_.timers.CreateTimer([this] {
    // A peer that neither answers nor closes is given up on.
    SendEnded(false);
  });
  // Starting this with a delay of 0 moves SendNext out of the call that asked for it. The timer
  // stops itself first, so each Start gives one attempt.
  send_next_ = host_.timers.CreateTimer([this] {
    send_next_->Stop();
    SendNext();
  });
}

MosLink::~MosLink() {
  Close();
  // The outgoing connection is not part of Close. Its handler is cleared before it closes, so no
  // callback reaches a link that is being destroyed.
  if (sending_) {
    sending_->SetHandler({});
    sending_->Close();
  }
}

bool MosLink::Listen(std::uint16_t port) {
  // Listening again replaces any earlier servers and peers.
  Close();
  auto open = [this](std::uint16_t p) {
    auto server = host_.network.CreateServer(
        [this](std::shared_ptr<platform::TcpConnection> c) { Accept(std::move(c)); });
    server->SetAccess(access_);
    if (!server->Listen(p)) return false;
    servers_.push_back(std::move(server));
    return true;
  };
  // A port of 0 is how an unusable setting arrives. Close afterwards removes anything a partly
  // failed open left behind.
  if (port == 0 || !open(port)) {
    status_({kCannotListenNotice, " " + std::to_string(port)});
    Close();
    return false;
  }
  // The lower port serves peers that keep one connection per port; it is not required.
  if (port > 1) open(static_cast<std::uint16_t>(port - 1));
  status_({kListeningNotice, " " + std::to_string(port)});
  // One heartbeat for each host known to the NCS table, stamped with the current local time.
  if (options_.heartbeat_on_listen) {
    std::vector<std::string> beats;
    for (const newsroom::NcsEntry& entry : table_.entries()) {
      beats.push_back(newsroom::HeartbeatMessage(device_.settings().mos_id, entry.ncs_id,
                                                 host_.clock.LocalNow()));
    }
    Queue(beats);
  }
  StateChanged();
  return true;
}

std::uint16_t MosLink::port() const {
  // The main port is pushed first, so the front server reports it.
  return servers_.empty() ? 0 : servers_.front()->Port();
}

void MosLink::Close() {
  const bool was_open = !servers_.empty() || !peers_.empty();
  for (auto& server : servers_) server->Close();
  servers_.clear();
  // The peers are moved out before any of them is closed, so anything that runs during the loop
  // finds peers_ empty. Clearing each handler keeps on_closed from calling Drop a second time, and
  // each device slot is freed here.
  std::vector<Peer> peers = std::move(peers_);
  peers_.clear();
  for (Peer& peer : peers) {
    peer.connection->SetHandler({});
    peer.connection->Close();
    device_.Disconnect(peer.slot);
  }
  if (was_open) StateChanged();
}

void MosLink::Accept(std::shared_ptr<platform::TcpConnection> connection) {
  // The device hands out the slots. The handlers below capture only the slot number and find the
  // peer again through peers_.
  const std::optional<int> slot = device_.Connect();
  if (!slot) {
    // Every slot is taken: refused, never given another peer's buffer.
    connection->Close();
    return;
  }
  const int s = *slot;
  const std::string address = connection->PeerAddress();
  platform::TcpHandler handler;
  handler.on_data = [this, s](std::span<const std::uint8_t> bytes) { Received(s, bytes); };
  handler.on_closed = [this, s] { Drop(s, true); };
  // Socket errors are followed by the close that ends the connection.
  handler.on_error = [](const std::string&) {};
  connection->SetHandler(std::move(handler));
  // The peer is named on the status line once its host name is known.
  std::weak_ptr<platform::TcpConnection> weak = connection;
  // alive_ lets the lookup's callback see whether this link still exists. The weak connection
  // means a pending name lookup does not keep a dropped peer alive.
  std::weak_ptr<MosLink*> alive = alive_;
  peers_.push_back({std::move(connection), s, address, {}});
  // The table is given the peer count and the address, and is written to disk only when it reports
  // a change.
  if (table_.Connected(address, static_cast<int>(peers_.size()))) SaveTable();
  StateChanged();
  host_.network.LookupHostName(address, [alive, weak](std::string host) {
    if (const std::shared_ptr<MosLink*> link = alive.lock())
      (*link)->HostNamed(weak, std::move(host));
  });
}

std::string MosLink::Named(const Peer& peer) {
  // Gives "host address" once the name is known, and only the address before that.
  return peer.host.empty() ? peer.address : peer.host + " " + peer.address;
}

void MosLink::HostNamed(const std::weak_ptr<platform::TcpConnection>& connection,
                        std::string host) {
  const std::shared_ptr<platform::TcpConnection> c = connection.lock();
  // If the connection has expired, c is null, nothing matches, and the name is dropped.
  auto it = std::find_if(peers_.begin(), peers_.end(),
                         [&](const Peer& p) { return c != nullptr && p.connection == c; });
  if (it == peers_.end()) return;  // gone before its name came
  it->host = newsroom::SanitiseNcsId(host);
  status_({kConnectedNotice, " " + Named(*it)});
  if (table_.NamedHost(it->address, it->host)) SaveTable();
}

void MosLink::Received(int slot, std::span<const std::uint8_t> bytes) {
  Tap(bytes, TapSource::kMosReceived);
  // The device is fed before the peer is looked up, so its state follows the bytes even for a slot
  // that is already gone.
  newsroom::MosOutput out = device_.Receive(slot, bytes, host_.clock.LocalNow());
  auto it =
      std::find_if(peers_.begin(), peers_.end(), [&](const Peer& p) { return p.slot == slot; });
  if (it == peers_.end()) return;
  // Copies are taken because Drop below erases the entry, which would invalidate the iterator.
  const std::shared_ptr<platform::TcpConnection> connection = it->connection;
  const std::string address = it->address;
  for (const auto& reply : out.replies) {
    Tap(reply, TapSource::kMosSent);
    connection->Write(reply);
  }
  for (const auto& notice : out.notices) status_(notice);
  if (!out.ncs_id.empty() && table_.Identified(address, out.ncs_id)) SaveTable();
  if (out.drop) {
    status_({kDisconnectedNotice, " " + address + ": message too long"});
    // report is false because the notice just above already gives the reason.
    Drop(slot, false);
  }
}

void MosLink::Tap(std::span<const std::uint8_t> bytes, TapSource source) const {
  // Nothing is done while no tap is set.
  if (tap_) tap_({reinterpret_cast<const char*>(bytes.data()), bytes.size()}, source);
}

void MosLink::Drop(int slot, bool report) {
  auto it =
      std::find_if(peers_.begin(), peers_.end(), [&](const Peer& p) { return p.slot == slot; });
  if (it == peers_.end()) return;
  // The peer is removed and its slot freed before the connection closes. The handler is cleared
  // first so that on_closed cannot re-enter Drop.
  const std::shared_ptr<platform::TcpConnection> connection = std::move(it->connection);
  const std::string address = it->address;
  const std::string named = Named(*it);
  peers_.erase(it);
  device_.Disconnect(slot);
  if (report) status_({kDisconnectedNotice, " " + named});
  if (table_.Disconnected(address)) SaveTable();
  connection->SetHandler({});
  connection->Close();
  StateChanged();
}

void MosLink::SaveTable() {
  // With no path, the table lives only in memory. A failed write is shown with number 0, so only
  // the suffix appears.
  if (options_.table_path.empty()) return;
  if (!platform::WriteFileAtomically(options_.table_path, table_.Serialize())) {
    status_({0, "Cannot write " + options_.table_path});
  }
}

void MosLink::Queue(const std::vector<std::string>& messages) {
  bool any = false;
  for (const std::string& message : messages) {
    // Empty messages are skipped, such as a line's missing cue.
    if (message.empty()) continue;
    outbox_.Queue(message);
    any = true;
  }
  // While a send is running, SendEnded picks up the queue when that send finishes.
  if (any && !sending_) send_next_->Start(0);
}

void MosLink::SendNext() {
  // Only one outgoing exchange at a time. The outbox picks the message and the host, and returns
  // nothing when there is no work.
  if (sending_) return;
  std::optional<newsroom::MosOutbox::Attempt> attempt =
      outbox_.Start(table_, host_.clock.LocalNow(), device_.settings().unicode);
  if (!attempt) return;
  answered_ = false;
  sending_to_ = attempt->host;
  platform::TcpHandler handler;
  // The bytes move into the handler and are written once the connection is made, unless the
  // exchange has already ended.
  handler.on_connected = [this, bytes = std::move(attempt->bytes)] {
    status_({kSentNotice, " " + sending_to_});
    Tap(bytes, TapSource::kMosSent);
    if (sending_) sending_->Write(bytes);
  };
  // Any answer ends the exchange: an roAck, a heartbeat or a refusal alike.
  handler.on_data = [this](std::span<const std::uint8_t> answer) {
    Tap(answer, TapSource::kMosReceived);
    answered_ = true;
    SendEnded(true);
  };
  // A close counts as delivery only if an answer came before it.
  handler.on_closed = [this] { SendEnded(answered_); };
  handler.on_error = [this](const std::string&) { SendEnded(false); };
  // The timeout is armed before Connect, so a connect that hangs still ends the exchange.
  send_timeout_->Start(options_.send_timeout_ms);
  sending_ = host_.network.Connect(attempt->host, options_.ncs_port, std::move(handler));
  if (!sending_) SendEnded(false);
}

// May be reached more than once for one exchange: by the timeout, an error, a close or an answer.
// After the first call sending_ is null. From then on the function continues only while messages
// are waiting, which is also the path for a Connect that returned null.
void MosLink::SendEnded(bool delivered) {
  send_timeout_->Stop();
  if (std::shared_ptr<platform::TcpConnection> connection = std::exchange(sending_, nullptr)) {
    // The handler is cleared first so that closing does not call back into SendEnded.
    connection->SetHandler({});
    connection->Close();
  } else if (outbox_.empty()) {
    return;
  }
  if (!delivered) status_({kSendFailedNotice, " " + sending_to_});
  // The outbox records the result, and the next message is scheduled through the timer.
  outbox_.Finished(delivered);
  if (!outbox_.empty()) send_next_->Start(0);
}

namespace {

// The segment count segments after position, none past the script's end.
const store::e_object* LineAhead(const prompt::PromptPosition& position, int count,
                                 bool& segment_a) {
  // A line with text_b has two segments, A and B; any other line has only A. For example, from
  // line L on A with count 2, where L has text_b: step 1 gives L's B, step 2 gives the next line's
  // A.
  const store::e_object* line = position.line;
  bool on_a = position.segment == store::Segment::kA;
  for (int k = 0; k < count && line != nullptr; ++k) {
    if (on_a && !line->text_b.empty()) {
      on_a = false;
    } else {
      line = line->next;
      on_a = true;
    }
    // Reaching the script's end or a margin line gives null. In that case segment_a is not set.
    if (line != nullptr && store::IsMargin(*line)) return nullptr;
  }
  segment_a = on_a;
  return line;
}

// Takes the text after the last opening tag, up to the next '<'. For example, "<roID>R1</roID>"
// gives "R1". A missing tag, or no '<' after it, gives an empty string.
std::string ValueOf(const std::string& message, std::string_view tag) {
  const std::string open = "<" + std::string(tag) + ">";
  const std::size_t at = message.rfind(open);
  if (at == std::string::npos) return {};
  const std::size_t start = at + open.size();
  const std::size_t end = message.find('<', start);
  return end == std::string::npos ? std::string() : message.substr(start, end - start);
}

}  // namespace

void MosLink::SegmentFed(const prompt::PromptPosition& position, bool /*caption_fill*/) {
  if (!options_.events_enabled || position.line == nullptr) return;
  bool segment_a = true;
  const store::e_object* line =
      LineAhead(position, std::clamp(options_.event_offset, 0, 1000), segment_a);
  // Each line is looked at once, when its first segment comes into range.
  if (line == nullptr || !segment_a || store::HasFlag(*line, store::line_flag::kCloaked)) return;
  // mos_cue_b is preferred for the identifiers, and mos_cue_a is used when it is empty. Each
  // message keeps its own cue: mos_cue_a goes to MOS, mos_cue_b to the NCS.
  if (!line->mos_cue_b.empty() || !line->mos_cue_a.empty()) {
    const std::string& cue = line->mos_cue_b.empty() ? line->mos_cue_a : line->mos_cue_b;
    device_.SetLastEvent(ValueOf(cue, "roID"), ValueOf(cue, "storyID"), ValueOf(cue, "itemID"));
    if (options_.event_to_mos || options_.event_to_ncs) {
      std::vector<std::string> messages;
      if (options_.event_to_mos) messages.push_back(line->mos_cue_a);
      if (options_.event_to_ncs) messages.push_back(line->mos_cue_b);
      if (options_.auto_event_trigger) {
        Queue(messages);
      } else {
        // Kind 0 marks an item event and kind 1 a story event. Held events wait in order for
        // TriggerFirstEvent or deletion.
        events_.push_back({0, ValueOf(cue, "itemSlug"), std::move(messages)});
        if (on_events_changed) on_events_changed();
      }
    }
  }
  // Story events need a slug line whose story has a remote key.
  if (store::IsSlugLine(*line) && options_.story_event_to_ncs && line->story != nullptr &&
      !line->story->remote_key.empty()) {
    const store::r_object& story = *line->story;
    const std::string& mos_id = device_.settings().mos_id;
    std::vector<std::string> messages = {newsroom::ItemCueMessage(
        mos_id, story.ncs_id, mos_id, story.remote_key, story.load_id, "", nullptr)};
    if (options_.auto_story_trigger) {
      Queue(messages);
    } else {
      events_.push_back({1, line->text_a + line->text_b, std::move(messages)});
      if (on_events_changed) on_events_changed();
    }
  }
}

void MosLink::TriggerFirstEvent() {
  if (events_.empty()) return;
  // The front event is moved out before it is erased. The outbox's failure record is cleared
  // before the event's messages are queued.
  const MosCueEvent event = std::move(events_.front());
  events_.erase(events_.begin());
  outbox_.ResetFailures();
  Queue(event.messages);
  if (on_events_changed) on_events_changed();
}

void MosLink::DeleteEvent(std::size_t index) {
  if (index >= events_.size()) return;
  events_.erase(events_.begin() + static_cast<std::ptrdiff_t>(index));
  if (on_events_changed) on_events_changed();
}

void MosLink::DeleteAllEvents() {
  events_.clear();
  if (on_events_changed) on_events_changed();
}

void Application::StartMosLink() {
  // At startup the link is created only if the listening setting is on.
  if (settings_.Bool(Key::kMosListening)) SetMosLinkOn(true);
}

bool Application::SetMosLinkOn(bool on) {
  if (!on) {
    // Switching off keeps the link object, so its table, queue and events survive.
    if (mos_link_) mos_link_->Close();
    return true;
  }
  if (!mos_link_) MakeMosLink();
  const auto port = formats::NumberOf<int>(settings_.Text(Key::kMosMosserverport));
  // For example, "10540" listens on 10540. A setting of "1", "70000" or text that is not a number
  // passes 0, so Listen fails and the warning box follows.
  const bool valid = port && *port > 1 && *port < 65536;
  mos_link_->SetAccess(
      exposure_.AccessFor("MOS", settings_, Key::kMosBindAddress, Key::kMosAllowedPeers));
  // An unusable port is reported like one that cannot be opened; the link stays, closed, for
  // the network button to try again.
  if (mos_link_->Listen(valid ? static_cast<std::uint16_t>(*port) : 0)) return true;
  Ask(MessageText(kCannotListenNotice), platform::BoxKind::kWarning, platform::BoxButtons::kOk);
  return false;
}

void Application::ToggleMosRunningOrderTiming(const std::string& ro_id) {
  if (!mos_link_) return;
  if (mos_link_->device().ToggleRunningOrderTiming(ro_id) ==
      newsroom::MosDevice::TimingToggle::kOnAir) {
    Ask(MessageText(kOnAirUnchangedNotice), platform::BoxKind::kInformation,
        platform::BoxButtons::kOk);
  }
}

void Application::PromptMosRunningOrder(const std::string& ro_id) {
  if (!mos_link_) return;
  store::r_object* first = mos_link_->device().FirstStoryOf(ro_id);
  // Nothing happens for an unknown running order or a story with no line.
  if (first != nullptr && first->line != nullptr) engine_->JumpToLine(first->line);
}

void Application::SetContinuousPrompt(bool on) {
  settings_.SetBool(Key::kPromptContinuousPromptMode, on);
  store_.options().continuous_prompt_mode = on;
  // While prompting the ring closes or opens at once.
  store_.SetContinuousLinks();
}

void Application::MakeMosLink() {
  newsroom::MosDeviceSettings mos;
  mos.mos_id = settings_.Text(Key::kMosMosid);
  mos.unicode = settings_.Bool(Key::kMosUnicode);
  mos.software_version = TELVANE_VERSION;
  mos.build_date = BuildDate();
  mos.serial_number = "0";
  mos.start_time = newsroom::MosTimeText(host_.clock.LocalNow());
  mos.auto_numbering = settings_.Bool(Key::kMainAvstarAutoStoryNumbering);
  mos.cloak_unnumbered = settings_.Bool(Key::kMainAvstarCloakUnNumberedStories);
  mos.cloak_empty = settings_.Bool(Key::kMosCloakEmptyStories);
  newsroom::StoryBodyOptions& body = mos.body;
  body.caption_package = settings_.Bool(Key::kMosCaptionPackageText);
  body.caption_explanatory = settings_.Bool(Key::kMosCaptionExplanatoryText);
  body.caption_presenter = settings_.Bool(Key::kMosCaptionPresenterText);
  if (settings_.Bool(Key::kPresenterEnabled)) {
    // One name for each presenter from 1 to kPresenters, and only when presenters are enabled.
    for (int n = 1; n <= config::Settings::kPresenters; ++n) {
      body.presenters.push_back(settings_.Presenter(n).name);
    }
  }
  body.inverse_explanatory = settings_.Bool(Key::kMosInverseExplanatoryText);
  body.non_prompted_inverse_italics = settings_.Bool(Key::kMainNonPromptedTextAsInverseItalics);
  body.extract_presenter_names = settings_.Bool(Key::kMosExtractPresenterNames);
  using store::style_bit::kBold, store::style_bit::kItalic, store::style_bit::kUnderline,
      store::style_bit::kInverse;
  // Each em setting adds its style bit to the mask. For example, bold with italics gives kBold |
  // kItalic.
  body.em_styles =
      static_cast<std::uint8_t>((settings_.Bool(Key::kMosEmBold) ? kBold : 0) |
                                (settings_.Bool(Key::kMosEmItalics) ? kItalic : 0) |
                                (settings_.Bool(Key::kMosEmUnderline) ? kUnderline : 0) |
                                (settings_.Bool(Key::kMosEmInverse) ? kInverse : 0));
  body.prompt_items = settings_.Bool(Key::kMosPromptItems);
  body.event_font = settings_.Int(Key::kMosEventFontNumber);
  body.enps_brackets = settings_.Bool(Key::kMosUseEnpsBrackets);
  body.accept_cr = settings_.Bool(Key::kTemplateAcceptCr);
  body.max_crets = settings_.Int(Key::kTemplateMaxCrets);
  body.tab_width = settings_.Int(Key::kScriptTabWidth);
  body.force_hard_lines = settings_.Int(Key::kTemplateForceHardLine);
  mos.delete_after_hours = settings_.Int(Key::kMosAutoProgramDeleteTime);
  // A new version of a story is found by its running order and story identifiers.
  run_order_.options().mos_remote_script = true;
  const auto port = formats::NumberOf<int>(settings_.Text(Key::kMosMosserverport));
  const bool valid = port && *port > 1 && *port < 65536;
  MosLinkOptions options;
  const int ncs_port = settings_.Int(Key::kMosNcsPort);
  // The NCS port setting is used when it is in 1..65535. Otherwise the MOS server port is used if
  // valid, and otherwise 10541. For example, an NCS port of 0 with a server port of "10540" gives
  // 10540.
  options.ncs_port = static_cast<std::uint16_t>(ncs_port > 0 && ncs_port < 65536 ? ncs_port
                                                : valid                          ? *port
                                                                                 : 10541);
  options.heartbeat_on_listen = settings_.Bool(Key::kMosSendHeartbeatOnListen);
  options.table_path = paths_.File("ncsid.txt");
  options.events_enabled = settings_.Bool(Key::kMosEventsEnabled);
  options.event_to_mos = settings_.Bool(Key::kMosEventToMos);
  options.event_to_ncs = settings_.Bool(Key::kMosEventToNcs);
  options.story_event_to_ncs = settings_.Bool(Key::kMosStoryEventToNcs);
  options.auto_event_trigger = settings_.Bool(Key::kMosAutoEventTrigger);
  options.auto_story_trigger = settings_.Bool(Key::kMosAutoStoryTrigger);
  options.event_offset = settings_.Int(Key::kMosEventOffset);
  mos_link_ = std::make_unique<MosLink>(
      host_, run_order_, std::move(mos), std::move(options),
      [this](const newsroom::MosNotice& notice) {
        // A number of 0 adds no text, so the message is the number's text, the suffix and the last
        // number's text, each part optional.
        ShowStatusMessage((notice.number != 0 ? MessageText(notice.number) : std::string()) +
                          notice.suffix +
                          (notice.last != 0 ? MessageText(notice.last) : std::string()));
      });
  engine_->AddLineHooks(mos_link_.get());
  mos_link_->SetTap(ForwardToDebugTap());
  // The link lights show whether the link is listening and whether it has any peer.
  mos_link_->on_state_changed = [this] {
    if (on_link_lights) on_link_lights(mos_link_->listening(), mos_link_->connection_count() > 0);
  };
}

void Application::ServiceMosLink() {
  if (!mos_link_) return;
  newsroom::MosDevice& device = mos_link_->device();
  const platform::LocalTime now = host_.clock.LocalNow();
  // Expiry runs on every call, even while commands are held back.
  if (const auto notice = device.ExpireRunningOrders(now)) {
    ShowStatusMessage(MessageText(notice->number) + notice->suffix);
  }
  const runorder::RunOrderGuards& g = run_order_.guards();
  // A command waits while the script is being loaded, saved or sent to the prompt.
  if (g.newsroom_transfer || g.saving || g.host_download || g.prompt_updating) return;
  const std::optional<newsroom::MosCommand> command = device.TakeDueCommand(now);
  if (!command) return;
  if (command->command == "STOP") {
    // STOP takes effect only while prompting.
    if (engine_->prompting()) engine_->RequestStop();
    return;
  }
  if (command->command != "EXECUTE") return;  // READY, PAUSE and SIGNAL change nothing
  std::string story_id = command->story_id;
  if (story_id.empty()) {
    // With no story id, the first story of the matching running order is used. If more than one
    // matches, the last one wins.
    for (const newsroom::MosRunningOrder& ro : device.running_orders()) {
      if (ro.ro_id == command->ro_id && !ro.stories.empty()) story_id = ro.stories.front();
    }
  }
  store::r_object* entry = device.FindEntry(command->ro_id, story_id);
  if (entry == nullptr || entry->line == nullptr) return;
  store::e_object* start = entry->line;
  if (!command->item_id.empty()) {
    // The item's line is the one that carries its cue.
    const std::string tag = newsroom::MosLine("itemID", command->item_id);
    const store::e_object* last = runorder::LastLineOfStory(store_, entry->line);
    // The search runs from the story's first line to its last, and stops at the first line whose
    // mos_cue_b holds the itemID tag. If no line matches, the prompt jumps to the story's first
    // line.
    for (store::e_object* l = entry->line;; l = l->next) {
      if (l->mos_cue_b.find(tag) != std::string::npos) {
        start = l;
        break;
      }
      if (l == last) break;
    }
  }
  engine_->JumpToLine(start);
}

}  // namespace telvane::app
