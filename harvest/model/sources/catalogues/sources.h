#pragma once
// Each catalogue's one object, made in its own file; only the registry lists them.
namespace mossbank {

class CatalogueSource;

const CatalogueSource &nlkCatalogue();
const CatalogueSource &nlcyCatalogue();
const CatalogueSource &lcCatalogue();
const CatalogueSource &knouCatalogue();
const CatalogueSource &myongjiCatalogue();
const CatalogueSource &kookminCatalogue();
const CatalogueSource &kyungHeeCatalogue();
const CatalogueSource &koreaCatalogue();
const CatalogueSource &hanyangCatalogue();

} // namespace mossbank
