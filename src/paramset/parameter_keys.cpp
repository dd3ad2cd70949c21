/*
 * Turns the list rows into keyed parameters and reads the texts that name them and their values.
 * ListedParameters gives each row its key from where its entry lies in the active table.
 * ResolveKey then tries, in turn, a location after '@', the LP key syntax, a shell pattern and a
 * catalogue name against those parameters, and ParseValueText reads a value. PlanEdits runs both
 * over a list of assignments and yields either every edit or, if any assignment fails, only the
 * errors. ValueInImage and LocationText read and show values and locations by the first file
 * layout and the source mode.
 */
#include "paramset/parameter_keys.hpp"

#include <charconv>
#include <functional>
#include <cstdio>
#include <map>

#include "listedit/list_rows.hpp"
#include "paramfile/parameter_file.hpp"
#include "shell/byte_order.hpp"
#include "shell/gbk_convert.hpp"
#include "shell/gbk_text.hpp"
#include "shell/number_text.hpp"
#include "shell/settings.hpp"

namespace tarnwick {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A whole decimal number of at most nine digits (an index or a range end).
std::optional<int> SmallNumber(std::string_view text) {
  // Nine digits keep the value below 2^31, so the from_chars below cannot overflow. Since every
  // character is checked to be a digit, its result needs no check; "" and "1234567890" give
  // nullopt.
  if (text.empty() || text.size() > 9) return std::nullopt;
  for (char c : text) {
    if (!IsDigit(c)) return std::nullopt;
  }
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// A location: decimal, or hexadecimal after "0x"; the 32 bits it names.
std::optional<std::uint32_t> LocationNumber(std::string_view text) {
  int base = 10;
  // The prefix counts only with something after it: "0x" alone stays decimal, parses its "0" and
  // fails the whole-text check below. from_chars into an unsigned type takes no sign, so "+5" and
  // "-5" fail too.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // A number past 64 bits gives an out-of-range error, and one past 32 bits is refused here, so
  // "@0x100000000" names nothing.
  if (error != std::errc() || end != text.data() + text.size() || value > 0xFFFFFFFFu) {
    return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

bool StartsWithLp(std::string_view text) {
  return text.size() >= 2 && (text[0] == 'L' || text[0] == 'l') && (text[1] == 'P' || text[1] == 'p');
}

// A key in the LP syntax: which kind, and the first and last index.
struct KeyRange {
  bool pair = false;
  int first = 0;
  int last = 0;
};

// The range a key in the LP syntax names; nullopt for any other text.
std::optional<KeyRange> ParseKeySyntax(std::string_view key) {
  if (!StartsWithLp(key)) return std::nullopt;
  std::string_view rest = key.substr(2);
  // rest is the text after LP, e.g. "[3-9]" for "lp[3-9]"; a '[' as its first character picks the
  // pair forms.
  const bool pair = !rest.empty() && rest.front() == '[';
  // The forms: LPa, LPa-b, LPa-LPb; LP[a], LP[a-b], LP[a]-LP[b].
  auto single = [](std::string_view text) -> std::optional<int> { return SmallNumber(text); };
  auto bracketed = [](std::string_view text) -> std::optional<int> {
    if (text.size() < 3 || text.front() != '[' || text.back() != ']') return std::nullopt;
    return SmallNumber(text.substr(1, text.size() - 2));
  };
  // Only the first dash splits, so "LP1-2-3" leaves "2-3" on the right, which fails as a number.
  // first > last is let through here; ResolveKey refuses it with its own message.
  const std::size_t dash = rest.find('-');
  if (dash == std::string_view::npos) {
    const std::optional<int> index = pair ? bracketed(rest) : single(rest);
    if (!index) return std::nullopt;
    return KeyRange{pair, *index, *index};
  }
  std::string_view left = rest.substr(0, dash);
  std::string_view right = rest.substr(dash + 1);
  // A pair key whose left part does not end in ']' has its dash inside the brackets: for "LP[3-9]"
  // left is "[3" and right is "9]", giving {true, 3, 9}. left is never empty here, as rest starts
  // with '['.
  if (pair && left.back() != ']') {
    // LP[a-b]
    if (right.empty() || right.back() != ']') return std::nullopt;
    const std::optional<int> a = SmallNumber(left.substr(1));
    const std::optional<int> b = SmallNumber(right.substr(0, right.size() - 1));
    if (!a || !b) return std::nullopt;
    return KeyRange{true, *a, *b};
  }
  // The second LP is optional, so "LP1-6" and "LP1-LP6" both give {false, 1, 6}, and "LP[3]-[9]"
  // is read like "LP[3]-LP[9]".
  if (StartsWithLp(right)) right.remove_prefix(2);
  const std::optional<int> a = pair ? bracketed(left) : single(left);
  const std::optional<int> b = pair ? bracketed(right) : single(right);
  if (!a || !b) return std::nullopt;
  return KeyRange{pair, *a, *b};
}

std::string KeyOf(bool pair, int index) {
  return pair ? PairCatalogueKey(index) : SingleCatalogueKey(index);
}

// The keys this source lists, for messages: "LP1..LP6 and LP[1]..LP[467]".
std::string KeysOfSource(const std::vector<KeyedParameter>& parameters) {
  // First and last are taken in the order the parameters come (row order for ListedParameters),
  // not as the smallest and largest index.
  std::string firstSingle, lastSingle, firstPair, lastPair;
  for (const KeyedParameter& p : parameters) {
    std::string& first = p.pair ? firstPair : firstSingle;
    std::string& last = p.pair ? lastPair : lastSingle;
    if (first.empty()) first = p.key;
    last = p.key;
  }
  std::string out;
  auto span = [](const std::string& first, const std::string& last) {
    return first == last ? first : first + ".." + last;
  };
  if (!firstSingle.empty()) out = span(firstSingle, lastSingle);
  if (!firstPair.empty()) out += (out.empty() ? "" : " and ") + span(firstPair, lastPair);
  return out.empty() ? "none" : out;
}

// The text's characters: UTF-8 decoded, a byte that is no UTF-8 taken alone.
std::u32string Characters(std::string_view utf8) {
  std::u32string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // The lead byte gives the length: below 0x80 one byte, 110xxxxx two, 1110xxxx three, 11110xxx
    // four. Any other lead, a sequence cut off by the end, or a following byte that is not
    // 10xxxxxx makes the lead stand alone as its own code point.
    const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    bool valid = length > 0 && i + length <= utf8.size();
    for (std::size_t k = 1; valid && k < length; ++k) valid = (static_cast<unsigned char>(utf8[i + k]) & 0xC0) == 0x80;
    if (!valid) {
      out.push_back(lead);
      ++i;
      continue;
    }
    // The mask keeps the lead's payload bits, 0x7F >> 2 = 0x1F for two bytes; e.g. C3 A9 gives
    // (0x03 << 6) | 0x29 = U+00E9.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    out.push_back(c);
    i += length;
  }
  return out;
}

char32_t FoldAscii(char32_t c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

// Whether `text` matches the shell pattern `pattern`: * any run, ? one
// character, [abc], [a-z] and [!...] one of a set; ASCII case is ignored.
bool GlobMatches(std::u32string_view pattern, std::u32string_view text) {
  // p and t walk the pattern and the text. starP and starT remember the last '*' and the text
  // position it was last tried at, so a failed step retries with that star taking one more
  // character.
  std::size_t p = 0, t = 0;
  std::size_t starP = std::u32string_view::npos, starT = 0;
  while (t < text.size()) {
    bool step = false;
    if (p < pattern.size() && pattern[p] == U'*') {
      starP = p++;
      starT = t;
      continue;
    }
    if (p < pattern.size() && pattern[p] == U'?') {
      step = true;
      ++p;
    } else if (p < pattern.size() && pattern[p] == U'[') {
      std::size_t q = p + 1;
      const bool negate = q < pattern.size() && (pattern[q] == U'!' || pattern[q] == U'^');
      if (negate) ++q;
      bool in = false;
      bool first = true;
      // A ']' right after "[" or "[!" is a member, not the end. A '-' between two members makes a
      // range, while one just before ']' is a member itself. Both ends are folded, so [A-Z] and
      // [a-z] are the same set.
      while (q < pattern.size() && (first || pattern[q] != U']')) {
        first = false;
        const char32_t low = FoldAscii(pattern[q]);
        char32_t high = low;
        if (q + 2 < pattern.size() && pattern[q + 1] == U'-' && pattern[q + 2] != U']') {
          high = FoldAscii(pattern[q + 2]);
          q += 2;
        }
        const char32_t c = FoldAscii(text[t]);
        if (c >= low && c <= high) in = true;
        ++q;
      }
      // A set with no closing ']' never steps, so the match falls back on the last star or fails.
      if (q < pattern.size() && in != negate) {
        step = true;
        p = q + 1;
      }
    } else if (p < pattern.size() && FoldAscii(pattern[p]) == FoldAscii(text[t])) {
      step = true;
      ++p;
    }
    if (step) {
      ++t;
    } else if (starP != std::u32string_view::npos) {
      // Back to just after the star, which now swallows one more text character.
      p = starP + 1;
      t = ++starT;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == U'*') ++p;
  return p == pattern.size();
}

}  // namespace

std::vector<KeyedParameter> ListedParameters(const App& app) {
  std::vector<KeyedParameter> parameters;
  const ParameterTable* table = ActiveTable(app);
  if (!table) return parameters;
  for (std::size_t row = 0; row < app.listRows.size(); ++row) {
    // Rows without an entry in this mode are left out, so the result may be shorter than the list,
    // and p.row keeps the list row.
    const ParameterEntry* entry = EntryAtRow(*table, app.sourceState.sourceMode, static_cast<int>(row));
    if (!entry) continue;
    KeyedParameter p;
    // Which of the table's entries the row lists gives its catalogue key.
    // std::less orders any two pointers, also into different vectors.
    const std::less<const ParameterEntry*> before;
    // An entry within the singles' storage is a single and any other is taken as a pair; its index
    // is its position plus 1, e.g. the third single gives LP3.
    const bool single = !table->singles.empty() && !before(entry, &table->singles.front()) &&
                        !before(&table->singles.back(), entry);
    p.pair = !single;
    p.index = static_cast<int>(single ? entry - &table->singles.front()
                                      : entry - &table->pairs.front()) + 1;
    p.key = KeyOf(p.pair, p.index);
    p.row = static_cast<int>(row);
    const ListRow& listRow = app.listRows[row];
    // Name, value and location come from the list row as it shows them; only the comment comes
    // from the table entry.
    p.name = listRow.entry.name;
    p.comment = entry->comment;
    p.value = listRow.entry.value;
    p.location = listRow.entry.location;
    parameters.push_back(std::move(p));
  }
  return parameters;
}

std::string LocationText(SourceMode mode, std::int32_t location) {
  if (mode != SourceMode::kLive) return FormatDecimal(location);
  char text[16];
  // Cast through uint32_t so that an address at or above 2^31, held negative in the int32_t,
  // prints as its eight hex digits, e.g. -1 as 0xFFFFFFFF.
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(static_cast<std::uint32_t>(location)));
  return text;
}

std::int32_t ValueInImage(const App& app, std::string_view image, const KeyedParameter& parameter) {
  // Offsets come from the first layout whatever the mode, so in live mode too the value is read
  // where the file keeps that key.
  const ParameterLayout& layout = app.gameTarget.layouts.front();
  const std::int32_t offset = parameter.pair ? PairValueLocation(layout, parameter.index)
                                             : SingleLocation(layout, parameter.index);
  unsigned char bytes[4] = {0, 0, 0, 0};
  // An offset past the end leaves all four bytes 0. One within the last three bytes copies only
  // what is there, as copy stops at the image's end, and the rest stays 0.
  if (offset >= 0 && static_cast<std::size_t>(offset) < image.size()) {
    image.copy(reinterpret_cast<char*>(bytes), sizeof bytes, static_cast<std::size_t>(offset));
  }
  return Int32FromLittleEndian(bytes);
}

KeyMatch ResolveKey(const App& app, const std::vector<KeyedParameter>& parameters,
                    std::string_view keyUtf8) {
  KeyMatch match;
  const std::string shown(keyUtf8);
  // The forms are tried in this order, so a key that reads as a location or an LP key never counts
  // as a pattern or a name.
  if (keyUtf8.empty()) {
    match.error = "an empty key names no parameter";
    return match;
  }
  if (keyUtf8.front() == '@') {
    const std::optional<std::uint32_t> location = LocationNumber(keyUtf8.substr(1));
    if (!location) {
      match.error = shown + " is not a location: write @ and a decimal number, or @0x and a hexadecimal one";
      return match;
    }
    for (std::size_t i = 0; i < parameters.size(); ++i) {
      // Compared as 32 bits so that a game address above 0x7FFFFFFF, stored negative, still
      // matches; every parameter at that location is named.
      if (static_cast<std::uint32_t>(parameters[i].location) == *location) match.indexes.push_back(i);
    }
    if (match.indexes.empty()) {
      match.error = "no parameter lies at " + shown + " (" +
                    (app.sourceState.sourceMode == SourceMode::kLive ? "game addresses" : "file offsets") +
                    " of " + KeysOfSource(parameters) + ")";
    }
    return match;
  }
  if (const std::optional<KeyRange> range = ParseKeySyntax(keyUtf8)) {
    const ParameterLayout& layout = app.gameTarget.layouts.front();
    // The bounds come from the file layout, not from this source. A key the layout has but the
    // list lacks therefore reaches the per-index check below and is marked notHeldHere instead of
    // being reported as unknown.
    const int count = range->pair ? layout.pairCount : layout.singleCount;
    const std::string kind = range->pair ? "LP[1]..LP[" + std::to_string(count) + "]"
                                         : "LP1..LP" + std::to_string(count);
    if (range->first > range->last) {
      match.error = shown + " is a range that ends before it starts";
      return match;
    }
    if (range->first < 1 || range->last > count) {
      match.error = shown + " is not a parameter key: the keys are " + kind;
      return match;
    }
    for (int index = range->first; index <= range->last; ++index) {
      std::size_t found = parameters.size();
      for (std::size_t i = 0; i < parameters.size(); ++i) {
        // Should two parameters share a kind and index, the later one wins.
        if (parameters[i].pair == range->pair && parameters[i].index == index) found = i;
      }
      if (found == parameters.size()) {
        // One missing index spoils the whole range: no index is kept, so the range names nothing.
        match.indexes.clear();
        match.notHeldHere = true;
        match.error = KeyOf(range->pair, index) + " is not among the parameters of " +
                      (app.sourceState.sourceMode == SourceMode::kLive ? "the running game" : "this file") +
                      " (" + KeysOfSource(parameters) + ")";
        return match;
      }
      match.indexes.push_back(found);
    }
    return match;
  }
  // A pattern: every parameter whose key or name it matches.
  if (keyUtf8.find_first_of("*?[") != std::string_view::npos) {
    const std::u32string pattern = Characters(keyUtf8);
    for (std::size_t i = 0; i < parameters.size(); ++i) {
      if (GlobMatches(pattern, Characters(parameters[i].key)) ||
          GlobMatches(pattern, Characters(GbkToUtf8Lossy(parameters[i].name)))) {
        match.indexes.push_back(i);
      }
    }
    if (match.indexes.empty()) {
      match.error = "no parameter's key or name matches the pattern \"" + shown + "\"";
    }
    return match;
  }
  // A catalogue name, compared as the catalogue holds it (GBK).
  const std::optional<std::string> name = Utf8ToGbk(keyUtf8);
  // A name with no GBK form matches nothing and gets the no-such-name error. The comparison is
  // byte for byte, so case counts here.
  if (name) {
    for (std::size_t i = 0; i < parameters.size(); ++i) {
      if (parameters[i].name == *name) match.indexes.push_back(i);
    }
  }
  if (match.indexes.empty()) {
    match.error = "no parameter is named \"" + shown + "\" (a key is " + KeysOfSource(parameters) +
                  ", a catalogue name or @OFFSET)";
  } else if (match.indexes.size() > 1) {
    std::string candidates;
    for (std::size_t i : match.indexes) {
      candidates += (candidates.empty() ? "" : ", ") + parameters[i].key;
    }
    // An ambiguous name names nothing; the message lists the keys that share it.
    match.indexes.clear();
    match.error = "the name \"" + shown + "\" is ambiguous: " + candidates + " have it; use a key";
  }
  return match;
}

ValueText ParseValueText(std::string_view utf8) {
  const std::string shown(utf8);
  std::string_view text = utf8;
  bool negative = false;
  // The one sign is taken before the "0x" check, so "-0x10" gives -16, and the whole-text check
  // below refuses a second sign such as "--5".
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  // from_chars takes no sign of its own here: the one sign was taken above.
  std::uint64_t magnitude = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, magnitude, base);
  const bool whole = !text.empty() && text.front() != '+' && text.front() != '-' && stop == end &&
                     error == std::errc();
  // The limit is 2^31 for a negative number and 2^31 - 1 otherwise: "-2147483648" passes, but
  // "2147483648" and "0x80000000" do not, as hexadecimal is read as a magnitude, not as a bit
  // pattern. Empty text, "0x" alone and trailing characters fail the whole check.
  const std::uint64_t limit = negative ? std::uint64_t{1} << 31 : (std::uint64_t{1} << 31) - 1;
  if (!whole || magnitude > limit) {
    return {std::nullopt, "\"" + shown + "\" is not a whole number from -2147483648 to 2147483647 " +
                              "(decimal with an optional sign, or hexadecimal after 0x)"};
  }
  // The negation is done in 64 bits, where -2^31 fits, before narrowing to 32 bits.
  const std::int64_t value = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
  return {static_cast<std::int32_t>(value), std::string()};
}

EditPlan PlanEdits(const App& app, const std::vector<KeyedParameter>& parameters,
                   const std::vector<Assignment>& assignments) {
  EditPlan plan;
  // Where each parameter was given its value, to tell a conflict.
  std::map<std::size_t, std::pair<std::int32_t, std::string>> given;
  for (const Assignment& assignment : assignments) {
    const ValueText value = ParseValueText(assignment.value);
    const KeyMatch match = ResolveKey(app, parameters, assignment.key);
    // Both the key's error and the value's error are reported for one assignment before it is
    // skipped.
    if (!match.error.empty()) plan.errors.push_back({assignment.line, assignment.origin + ": " + match.error});
    if (!value.value) plan.errors.push_back({assignment.line, assignment.origin + ": " + value.error});
    if (!match.error.empty() || !value.value) continue;
    for (std::size_t i : match.indexes) {
      // given maps a parameter index to its first value and origin. The same value again is
      // dropped quietly; a different one is an error naming the first origin, and the first edit
      // stays.
      const auto [at, added] = given.try_emplace(i, *value.value, assignment.origin);
      if (added) {
        plan.edits.push_back({i, *value.value});
      } else if (at->second.first != *value.value) {
        plan.errors.push_back({assignment.line, assignment.origin + ": " + parameters[i].key +
                                                    " is given " + FormatDecimal(at->second.first) +
                                                    " already (" + at->second.second + ")"});
      }
    }
  }
  // All or nothing: any error leaves the plan without edits.
  if (!plan.errors.empty()) plan.edits.clear();
  return plan;
}

}  // namespace tarnwick
