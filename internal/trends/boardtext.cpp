// The one writer of the board text. Its bytes are what the account stores
// and what the size rule weighs, so it escapes as the server's own writer
// does: "<", ">" and "&" and the two Unicode line separators as \u escapes,
// so that the text is safe inside a web page and weighs the same on both
// sides.
#include <fmt/format.h>

#include "protocol/trends.h"
#include "trends/board.h"
#include "trends/text.h"

namespace bd::trends {
namespace {

void PutText(std::string& out, std::string_view s) {
  out += '"';
  std::size_t i = 0;
  while (i < s.size()) {
    char32_t cp;
    const std::size_t len = detail::NextChar(s, i, &cp);
    const bool bad = cp == 0xFFFD && len == 1;
    i += len;
    switch (cp) {
      case '"':
        out += "\\\"";
        continue;
      case '\\':
        out += "\\\\";
        continue;
      case '\b':
        out += "\\b";
        continue;
      case '\f':
        out += "\\f";
        continue;
      case '\n':
        out += "\\n";
        continue;
      case '\r':
        out += "\\r";
        continue;
      case '\t':
        out += "\\t";
        continue;
      case '<':
      case '>':
      case '&':
      case 0x2028:
      case 0x2029:
        out += fmt::format("\\u{:04x}", static_cast<uint32_t>(cp));
        continue;
      default:
        break;
    }
    if (bad) {
      out += "\\ufffd";  // a byte that is no UTF-8 text
    } else if (cp < 0x20) {
      out += fmt::format("\\u{:04x}", static_cast<uint32_t>(cp));
    } else {
      out.append(s.substr(i - len, len));
    }
  }
  out += '"';
}

void PutPick(std::string& out, const Pick& p) {
  out += "{\"id\":";
  PutText(out, p.id);
  out += ",\"name\":";
  PutText(out, p.name);
  if (p.at != 0) out += fmt::format(",\"at\":{}", p.at);
  out += '}';
}

void PutGone(std::string& out, const Gone& g) {
  out += "{\"id\":";
  PutText(out, g.id);
  out += fmt::format(",\"at\":{}}}", g.at);
}

template <class T, class Put>
void PutList(std::string& out, const std::vector<T>& list, Put put) {
  out += '[';
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i > 0) out += ',';
    put(out, list[i]);
  }
  out += ']';
}

// OptsWriter writes the members that are not empty, in the fixed order.
struct OptsWriter {
  std::string& out;
  bool first = true;

  void Key(std::string_view key) {
    out += first ? "" : ",";
    first = false;
    PutText(out, key);
    out += ':';
  }
  void Text(std::string_view key, const std::string& v) {
    if (v.empty()) return;
    Key(key);
    PutText(out, v);
  }
  void Number(std::string_view key, int64_t v) {
    if (v == 0) return;
    Key(key);
    out += fmt::format("{}", v);
  }
};

void PutOpts(std::string& out, const Opts& o) {
  out += '{';
  OptsWriter w{out};
  w.Text("chart", o.chart);
  w.Text("dir", o.dir);
  w.Text("source", o.source);
  w.Number("min", o.min);
  w.Text("by", o.by);
  w.Text("period", o.period);
  w.Text("show", o.show);
  w.Text("cat", o.cat);
  w.Text("under", o.under);
  w.Text("kind", o.kind);
  w.Text("view", o.view);
  w.Text("sort", o.sort);
  w.Number("rows", o.rows);
  w.Text("style", o.style);
  if (!o.items.empty()) {
    w.Key("items");
    PutList(out, o.items, PutPick);
  }
  if (!o.cats.empty()) {
    w.Key("cats");
    PutList(out, o.cats, [](std::string& o2, const std::string& c) { PutText(o2, c); });
  }
  if (!o.gone.empty()) {
    w.Key("gone");
    PutList(out, o.gone, PutGone);
  }
  out += '}';
}

void PutWidget(std::string& out, const Widget& w) {
  out += "{\"id\":";
  PutText(out, w.id);
  out += ",\"kind\":";
  PutText(out, w.kind);
  out += fmt::format(",\"w\":{},\"h\":{},\"opts\":", w.w, w.h);
  PutOpts(out, w.opts);
  out += '}';
}

}  // namespace

namespace detail {
std::string PicksText(const std::vector<Pick>& picks) {
  std::string out;
  PutList(out, picks, PutPick);
  return out;
}
std::string GoneText(const std::vector<Gone>& marks) {
  std::string out;
  PutList(out, marks, PutGone);
  return out;
}
}  // namespace detail

std::string BoardJSON(const Board& board) {
  std::string out = fmt::format("{{\"v\":{},\"widgets\":", board.v);
  PutList(out, board.widgets, PutWidget);
  out += '}';
  return out;
}

int64_t Weight(std::string_view text) { return protocol::MarketBoardStored(text); }

bool Board::Fits() const {
  return widgets.size() <= static_cast<std::size_t>(kMaxWidgets) && Weight(BoardJSON(*this)) <= kMaxWeight;
}

}  // namespace bd::trends
