// The byte and text forms of fields.

#include <cinttypes>
#include <cstdio>

#include "Text.h"
#include "tervex/Tvx.h"

void TvxOut::putEntity(const TvxEntity* entity)
{
    if (sink_) {
        sink_->put(*this, entity);
    } else {
        putU8(entity ? 1 : 0);
    }
}

void TvxOut::putWeakEntity(const TvxEntity* entity)
{
    if (sink_)
        sink_->putWeak(*this, entity);
    else
        putU8(entity ? 1 : 0);
}

bool TvxIn::getWeakEntity(std::function<void(TvxEntity*)> set)
{
    if (!ok_) return false;
    if (!source_) return fail("a reference to another entity where none can be read");
    return source_->getWeak(*this, std::move(set));
}

bool TvxIn::getCount(uint64_t& n, size_t elementSize)
{
    if (!getU64(n)) return false;
    if (elementSize == 0) elementSize = 1;
    if (n > remaining() / elementSize) return fail("a count larger than its block");
    return true;
}

bool TvxIn::getEntity(TvxEntity*& entity)
{
    entity = nullptr;
    if (!ok_) return false;
    if (!source_) return fail("a reference to another entity where none can be read");
    return source_->get(*this, entity);
}

bool TvxIn::fail(const std::string& message)
{
    if (ok_) {
        ok_ = false;
        error_ = message;
    }
    return false;
}

void TvxPrinter::number(long long v) { out_ += std::to_string(v); }

void TvxPrinter::number(unsigned long long v) { out_ += std::to_string(v); }

void TvxPrinter::number(double v, bool single)
{
    // Enough digits that the text gives back the same number.
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, single ? "%.9g" : "%.17g", v);
    out_ += buffer;
}

void TvxPrinter::text(const std::u16string& units)
{
    out_ += '"';
    for (char c : TvxUtf16To8(units)) {
        if (c == '"' || c == '\\') {
            out_ += '\\';
            out_ += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02x", static_cast<unsigned>(static_cast<unsigned char>(c)));
            out_ += buffer;
        } else {
            out_ += c;
        }
    }
    out_ += '"';
}
