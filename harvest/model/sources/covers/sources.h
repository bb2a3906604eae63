#pragma once
// Each cover source's one object, made in its own file; only the registry lists them.
namespace mossbank {

class CoverSite;

const CoverSite &kyoboCover();
const CoverSite &aladinCover();
const CoverSite &bestWebBuysCover();
const CoverSite &barnesNobleCover();
const CoverSite &amazonUsCover();
const CoverSite &booklookerCover();
const CoverSite &amazonDeCover();

} // namespace mossbank
