// Our own reader for the plain YAML that scene files are written in: block maps and lists by
// indentation, `- ` items, `key: value`, flow lists and maps (on one line, or going on over lines
// indented deeper than their block), plain and quoted scalars on one line, comments, blank lines,
// a leading `---`. It fills the same Document as yaml-cpp would, value for value, line for line,
// some fifty times faster (bench/scene_bench.cpp).
//
// It declines (answers nullptr) the moment the text holds anything else: anchors, aliases, tags,
// block scalars, scalars over several lines, `?` keys, tabs, directives, a second document, a
// comment or a blank line inside a flow collection, a flow's later line no deeper than its block,
// text the first document leaves unread, and every mistake.
// Document::parse then hands the text to yaml-cpp, so what yaml-cpp accepts differently, and every
// error message, stays yaml-cpp's own.
#pragma once

#include <memory>
#include <string>

#include "engine/scene/document.h"

namespace engine {

std::shared_ptr<const Document> fastParse(const std::string& text);

} // namespace engine
