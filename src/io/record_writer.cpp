/*
 * Walks a layout's flat element list and composes the text of one write, taking the next item at
 * each data descriptor. The text is built whole in the sink's scratch string and only then put
 * into its buffer, so an item of the wrong kind throws before the buffer is touched. The sink
 * hears of the write through written() afterwards.
 */
#include "io/record_writer.hpp"

#include <stdexcept>

#include "io/number_rendering.hpp"

namespace telvan {

void writeRecords(RecordSink& sink, const RecordLayout& layout, std::span<const Item> items) {
    using Kind = RecordLayout::Element::Kind;
    // Composed apart and put in the sink's room, which lines written in
    // place keep.
    std::string& out = sink.scratch();
    const auto& elements = layout.elements();
    const std::size_t n = elements.size();

    struct Frame {
        std::size_t begin;
        int remaining;
    };
    Frame stack[8];
    int depth = 0;
    // Blanks are held back until something is written after them: given one item, I3, 5X, I3 ends
    // at the second I3 and the 5 blanks are never written.
    int pendingBlanks = 0;
    std::size_t next = 0;  // next item
    auto flushBlanks = [&] {
        if (pendingBlanks > 0) out.append(static_cast<std::size_t>(pendingBlanks), ' ');
        pendingBlanks = 0;
    };
    auto nextItem = [&](Item::Kind expected) -> const Item* {
        if (next >= items.size()) return nullptr;
        const Item& item = items[next++];
        if (item.kind() != expected) throw std::logic_error("record writer: item of the wrong kind for its edit descriptor");
        return &item;
    };

    std::size_t pc = 0;
    while (pc < n) {
        const auto& e = elements[pc];
        switch (e.kind) {
            case Kind::Literal:
                flushBlanks();
                out.append(e.text);
                break;
            case Kind::Blanks:
                pendingBlanks += e.width;
                break;
            case Kind::EndRecord:
                pendingBlanks = 0;
                out.append(sink.lineEnd());
                break;
            case Kind::GroupBegin:
                if (e.width <= 0) {
                    // A count of 0 skips the group: match + 1 is the element after its end.
                    pc = static_cast<std::size_t>(e.match) + 1;
                    continue;
                }
                if (depth == 8) throw std::logic_error("record writer: groups nested too deeply");
                stack[depth++] = {pc, e.width};
                break;
            case Kind::GroupEnd:
                // The count includes the pass just finished: from 2, the first arrival leaves 1
                // and jumps back, the second leaves 0 and goes on.
                if (--stack[depth - 1].remaining > 0) {
                    pc = stack[depth - 1].begin + 1;
                    continue;
                }
                --depth;
                break;
            case Kind::Whole: {
                const Item* item = nextItem(Item::Kind::Whole);
                if (item == nullptr) goto done;
                flushBlanks();
                renderWhole(item->whole(), e.width, out);
                break;
            }
            case Kind::Fixed: {
                const Item* item = nextItem(Item::Kind::Real);
                if (item == nullptr) goto done;
                flushBlanks();
                renderFixed(item->real(), e.width, e.decimals, out);
                break;
            }
            case Kind::Exponent: {
                const Item* item = nextItem(Item::Kind::Real);
                if (item == nullptr) goto done;
                flushBlanks();
                renderExponent(item->real(), e.width, e.decimals, e.letter, out);
                break;
            }
            case Kind::Text: {
                const Item* item = nextItem(Item::Kind::Text);
                if (item == nullptr) goto done;
                flushBlanks();
                renderText(item->text(), e.width, out);
                break;
            }
        }
        ++pc;
    }
done:
    // Ends the last record however the loop was left, so a layout that finishes with a slash gives
    // an empty record after it.
    out.append(sink.lineEnd());
    sink.put(out);
    sink.written();
}

std::string formatRecords(const RecordLayout& layout, std::initializer_list<Item> items) {
    StringSink sink;
    writeRecords(sink, layout, items);
    // StringSink keeps the base written(), which has cut the unused room off the buffer, so the
    // copy holds just the records.
    return sink.text();
}

}  // namespace telvan
