// The toolkit session: start and stop, environment options, message streams, the
// layer manager and the XT sharing manager.

#include <array>
#include <map>

#include "Registry.h"
#include "tervex/Tvx.h"

namespace {

constexpr int kOptionCount = 64;

struct Session {
    // Counts nested init calls; the session is active while it is above 0.
    int initCount = 0;
    int kernelOption = 0;
    std::array<int, kOptionCount> options{};
    std::map<int, std::ostream*> streams;
    std::map<int, bool> filtered;
    TvxEntityPtr<TvxLayerManager> layers;
    TvxEntityPtr<TvxXTSharingManager> sharing;
    TvxUnits xtUnits = 0;
    std::map<int, TvxRefList<TvxAttrib>> faceAttribs;

    Session() { resetOptions(); }
    void resetOptions()
    {
        options.fill(0);
        // Option 17 is the one that starts at 1; fini restores this through the same method.
        options[17] = 1;
    }
};

Session& S()
{
    // Built on the first call, so code that runs during static initialization elsewhere can use it
    // too.
    static Session session;
    return session;
}

}  // namespace

bool TvxSessionActive() { return S().initCount > 0; }

int TvxEntityFactory::init(int kernelOption, int environmentOption, const char*)
{
    Session& s = S();
    // Refused before the count is raised, so a refused init needs no fini to balance it.
    if (TVX_REFUSED_CALL("TvxEntityFactory", "init")) return 0;
    // A nested init only raises the count, and its kernelOption is ignored. After two calls to
    // init, the first fini takes the count from 2 to 1 and leaves everything in place.
    if (s.initCount++ > 0) return 1;
    s.kernelOption = kernelOption;
    (void)environmentOption;
    s.layers.reset(static_cast<TvxLayerManager*>(TvxCreateByCode(TvxEntity::kTvxLayerManager)));
    // For other kernel options sharing stays null, and getXTSharingManager returns null even in an
    // active session.
    if (kernelOption == 1) {
        auto* manager = static_cast<TvxXTSharingManager*>(TvxCreateByCode(TvxEntity::kTvxXTSharingManager));
        manager->setCurrentGroup(static_cast<TvxXTSharingGroup*>(TvxCreateByCode(TvxEntity::kTvxXTSharingGroup)));
        s.sharing.reset(manager);
    }
    return 1;
}

int TvxEntityFactory::fini()
{
    Session& s = S();
    if (s.initCount == 0) return 0;
    if (--s.initCount > 0) return 1;
    // The manager is emptied before it is released, so it lets go of its contents even if someone
    // else still holds it.
    if (s.layers) s.layers->clear();
    s.layers.reset();
    s.sharing.reset();
    // The layer manager is already gone here, so a call to TvxForgetOnLayers from now on does
    // nothing.
    s.faceAttribs.clear();
    // Options return to their defaults, while the streams and filters set through TvxInfo stay for
    // the next session.
    s.resetOptions();
    s.xtUnits = 0;
    tvx_detail::ClearGlyphSets();
    return 1;
}

int TvxEntityFactory::initCount() { return S().initCount; }

TvxLayerManager* TvxEntityFactory::getLayerManager() { return TvxSessionActive() ? S().layers.get() : nullptr; }

void TvxForgetOnLayers(const TvxEntity* entity)
{
    if (S().layers) S().layers->forget(entity);
}

TvxXTSharingManager* TvxXTEntityFactory::getXTSharingManager() { return TvxSessionActive() ? S().sharing.get() : nullptr; }

int TvxXTEntityFactory::setUnits(TvxUnits units, int& status)
{
    // Accepts 0 to 11. The status runs opposite to the result: 0 goes with a return of 1, and a
    // refused value leaves the stored units unchanged.
    if (units < 0 || units > 11) {
        status = 1;
        return 0;
    }
    S().xtUnits = units;
    status = 0;
    return 1;
}

TvxUnits TvxXTEntityFactory::getUnits() { return S().xtUnits; }

int TvxEnvironment::getOption(int id) { return id >= 0 && id < kOptionCount ? S().options[size_t(id)] : 0; }

int TvxEnvironment::setOption(int id, int value)
{
    if (id < 0 || id >= kOptionCount) return 0;
    S().options[size_t(id)] = value;
    return 1;
}

int TvxEnvironment::testOption(int id) { return getOption(id) != 0; }

// The range is tested here because getOption answers 0 for an unknown id; without it,
// testOption(99, 0) would be true.
int TvxEnvironment::testOption(int id, int value) { return id >= 0 && id < kOptionCount && getOption(id) == value; }

// Only the pointer is kept, so the stream must outlive its use here or be replaced by null.
void TvxInfo::setStream(int code, std::ostream* stream) { S().streams[code] = stream; }

std::ostream* TvxInfo::getStream(int code)
{
    auto it = S().streams.find(code);
    return it == S().streams.end() ? nullptr : it->second;
}

void TvxInfo::setFilter(int code, int filtered) { S().filtered[code] = filtered != 0; }

int TvxInfo::isFiltered(int code)
{
    auto it = S().filtered.find(code);
    return it != S().filtered.end() && it->second;
}

void TvxInfo::post(int code, const TvxString& text) { post(code, text.toUtf8().c_str()); }

void TvxInfo::post(int code, const char* text)
{
    std::ostream* stream = getStream(code);
    if (!stream || isFiltered(code) || !text) return;
    *stream << text;
    stream->flush();
}

int TvxXTFace::addAttrib(GX_ENTITY_t face, TvxAttrib* attrib)
{
    if (face == GX_ENTITY_null || !attrib || !TvxSessionActive() || TVX_REFUSED_CALL("TvxXTFace", "addAttrib")) return 0;
    S().faceAttribs[face].emplace_back(attrib);
    return 1;
}

int TvxXTFace::numAttribs(GX_ENTITY_t face)
{
    // Uses find instead of the index operator, so asking about a face does not add an empty entry
    // for it.
    auto it = S().faceAttribs.find(face);
    return it == S().faceAttribs.end() ? 0 : static_cast<int>(it->second.size());
}

TvxAttrib* TvxXTFace::getAttrib(GX_ENTITY_t face, int index)
{
    auto it = S().faceAttribs.find(face);
    if (it == S().faceAttribs.end() || index < 0 || size_t(index) >= it->second.size()) return nullptr;
    return it->second[size_t(index)].get();
}

int _TvxUnitHierarchy::__addPMIDataManager(TvxUnitHierarchy* node, bool create)
{
    if (!node) return 0;
    if (create && !node->hasPMIDataManager()) node->setPMIDataManager(1);
    return node->hasPMIDataManager() ? 1 : 0;
}
