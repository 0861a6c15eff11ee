// Generate2DCoords: the table's fragments laid out one by one by
// CoordgenLibs, a simple layout where it would take too long or gives up,
// and the MDL readers' fit of the result.
#include <cmath>
#include <cstdio>
#include <memory>

#include "Ixo_layout.h"
#include "ctab_access.h"
#include "ctab_mdl.h"

// CoordgenLibs' headers are not warning-free under our flags; they come in as
// system headers.
#include <coordgen/sketcherMinimizer.h>

namespace ixo {

namespace {

constexpr int kN = MaxAtomsInCTab;
// CoordgenLibs draws bonds 50 units long; the simple layout and the gap
// between fragments use the same unit, so that the fit treats them alike.
constexpr double kBond = 50.0;
constexpr double kPi = 3.14159265358979323846;
// The minimizer's precision: the coarse setting RDKit's binding of
// CoordgenLibs uses too. Over the corpus it takes a quarter of the time of
// the standard setting (1.0), for a few more drawings with crossing bonds
// (38 molecules of 4,681 against 19) and about as many with atoms too close
// (27 against 24); both stay below RDKit's own depiction.
constexpr float kPrecision = 0.01f;

// The bond graph of the table as every operation follows it: a partner
// outside 1..N or the atom itself is no bond, and a bond listed on one side
// only counts. The type is that of the lower-numbered atom's listing where it
// has one.
struct TGraph {
  int N = 0;
  std::uint8_t Type[kN + 1][kN + 1] = {};
  int Deg[kN + 1] = {};
  std::uint8_t Nb[kN + 1][kN] = {};
};

void ReadGraph(const TCTab& Tab, TGraph& G) {
  const auto& atoms = TCTabAccess::Atoms(Tab);
  G.N = Tab.NAtoms();
  for (int a = 1; a <= G.N; ++a)
    for (int k = 1; k <= MaxConnPerAtom; ++k) {
      const int p = atoms[a].ConnTo[k];
      if (p < 1 || p > G.N || p == a) continue;
      const int lo = a < p ? a : p, hi = a < p ? p : a;
      std::uint8_t t = atoms[a].TypConn[k];
      if (t == 0) t = btSingle;
      // The lower atom's own listing wins; the other side fills a gap.
      if (G.Type[lo][hi] == 0 || a == lo) G.Type[lo][hi] = G.Type[hi][lo] = t;
    }
  for (int a = 1; a <= G.N; ++a)
    for (int b = 1; b <= G.N; ++b)
      if (G.Type[a][b] != 0) G.Nb[a][G.Deg[a]++] = static_cast<std::uint8_t>(b);
}

// Coordinates of one fragment, in CoordgenLibs' units, y upwards.
struct TPoint {
  double X = 0.0, Y = 0.0;
};

// The simple layout: Ring (in ring order) on a regular polygon with sides of
// one bond length, every other atom of the fragment grown outwards from the
// atoms placed before it, children fanned out away from where their parent's
// placed neighbours lie. Bounded and allocation-light; it makes no attempt
// to avoid clashes.
void SimpleLayout(const TGraph& G, const int* Frag, int NFrag, const int* Ring, int NRing,
                  TPoint* P) {
  bool placed[kN + 1] = {};
  double cx = 0.0, cy = 0.0;
  if (NRing >= 3) {
    const double r = kBond / (2.0 * std::sin(kPi / NRing));
    for (int i = 0; i < NRing; ++i) {
      const double phi = 2.0 * kPi * i / NRing;
      P[Ring[i]] = {r * std::cos(phi), r * std::sin(phi)};
      placed[Ring[i]] = true;
    }
  } else {
    P[Frag[0]] = {0.0, 0.0};
    placed[Frag[0]] = true;
  }
  // Breadth first from what is placed: each atom places its unplaced
  // neighbours. Frag lists the fragment in breadth-first order from its first
  // atom, so one pass over a queue seeded with the placed atoms reaches all.
  int queue[kN], head = 0, tail = 0;
  for (int i = 0; i < NFrag; ++i)
    if (placed[Frag[i]]) queue[tail++] = Frag[i];
  while (head < tail) {
    const int a = queue[head++];
    int kids[MaxConnPerAtom * 7], nk = 0;
    double sx = 0.0, sy = 0.0;
    int ns = 0;
    for (int k = 0; k < G.Deg[a]; ++k) {
      const int b = G.Nb[a][k];
      if (placed[b]) {
        sx += P[b].X;
        sy += P[b].Y;
        ++ns;
      } else {
        kids[nk++] = b;
      }
    }
    if (nk == 0) continue;
    // Away from the placed neighbours, or from the polygon's centre.
    double dx = ns > 0 ? P[a].X - sx / ns : P[a].X - cx;
    double dy = ns > 0 ? P[a].Y - sy / ns : P[a].Y - cy;
    double len = std::hypot(dx, dy);
    if (len < 1e-9) {
      dx = 1.0;
      dy = 0.0;
      len = 1.0;
    }
    const double base = std::atan2(dy, dx);
    // A lone start atom spreads its children all round; otherwise over the
    // side facing away, at most 60 degrees apart.
    const double span = ns == 0 ? 2.0 * kPi * (nk - 1) / nk : (nk > 1 ? 2.0 * kPi / 3.0 : 0.0);
    for (int i = 0; i < nk; ++i) {
      const double phi = nk > 1 ? base - span / 2.0 + span * i / (nk - 1) : base;
      P[kids[i]] = {P[a].X + kBond * std::cos(phi), P[a].Y + kBond * std::sin(phi)};
      placed[kids[i]] = true;
      queue[tail++] = kids[i];
    }
  }
}

// One fragment laid out by CoordgenLibs into P; false (with Out.Fallback
// set) where the simple layout has to take over. Ring/NRing receive the ring
// the simple layout should draw as a polygon, if any.
bool CoordgenLayout(const TCTab& Tab, const TGraph& G, const int* Frag, int NFrag, TPoint* P,
                    TLayoutFragment& Out, int* Ring, int& NRing, bool& Clean) {
  NRing = 0;
  // The minimizer owns the molecule, its atoms and bonds once initialised.
  sketcherMinimizer minimizer(kPrecision);
  // A bond is a bond here: no zero-order bonds to metals, which would
  // split a fragment into pieces placed only near each other.
  minimizer.setTreatNonterminalBondsToMetalAsZOBs(false);
  auto* mol = new sketcherMinimizerMolecule();
  sketcherMinimizerAtom* ptr[kN + 1] = {};
  for (int i = 0; i < NFrag; ++i) {
    const int a = Frag[i];
    sketcherMinimizerAtom* at = mol->addNewAtom();
    const int z = Tab.GetAtNum(a);
    at->setAtomicNumber(z >= 1 ? z : 6);  // an atom of no element draws as carbon
    at->charge = Tab.GetCharge(a);
    ptr[a] = at;
  }
  for (int i = 0; i < NFrag; ++i) {
    const int a = Frag[i];
    for (int k = 0; k < G.Deg[a]; ++k) {
      const int b = G.Nb[a][k];
      if (b < a) continue;
      const int t = G.Type[a][b];
      mol->addNewBond(ptr[a], ptr[b])->setBondOrder(t >= btSingle && t <= btTriple ? t : 1);
    }
  }
  minimizer.initialize(mol);
  // The ring set CoordgenLibs works from decides what it can do in time.
  const sketcherMinimizerRing* largest = nullptr;
  int rings = 0;
  for (sketcherMinimizerMolecule* m : minimizer.getMolecules())
    for (const sketcherMinimizerRing* r : m->_rings) {
      ++rings;
      if (largest == nullptr || r->size() > largest->size()) largest = r;
    }
  Out.Rings = rings;
  Out.LargestRing = largest != nullptr ? largest->size() : 0;
  if (rings > LayoutMaxCoordgenRings) {
    Out.Fallback = lfManyRings;
  } else if (Out.LargestRing > LayoutMaxCoordgenRing) {
    Out.Fallback = lfLargeRing;
    for (sketcherMinimizerAtom* at : CoordgenFragmentBuilder::orderRingAtoms(largest))
      for (int i = 0; i < NFrag; ++i)
        if (ptr[Frag[i]] == at && NRing < kN) Ring[NRing++] = Frag[i];
    if (NRing != Out.LargestRing) NRing = 0;  // not a ring in order after all
    return false;
  }
  if (Out.Fallback != lfNone) return false;
  Clean = minimizer.runGenerateCoordinates() && Clean;
  double lox = 0.0, hix = 0.0, loy = 0.0, hiy = 0.0;
  for (int i = 0; i < NFrag; ++i) {
    const sketcherMinimizerPointF& c = ptr[Frag[i]]->getCoordinates();
    const double x = c.x(), y = -c.y();  // CoordgenLibs' y runs downwards
    if (!std::isfinite(x) || !std::isfinite(y)) {
      Out.Fallback = lfNoPosition;
      return false;
    }
    P[Frag[i]] = {x, y};
    if (i == 0 || x < lox) lox = x;
    if (i == 0 || x > hix) hix = x;
    if (i == 0 || y < loy) loy = y;
    if (i == 0 || y > hiy) hiy = y;
  }
  // A fragment of several atoms left on one point was not laid out.
  if (NFrag > 1 && hix - lox < 1e-3 && hiy - loy < 1e-3) {
    Out.Fallback = lfNoPosition;
    return false;
  }
  return true;
}

}  // namespace

std::string LayoutFallbackText(const TLayoutFragment& Fragment) {
  switch (Fragment.Fallback) {
    case lfNone:
      return "";
    case lfLargeRing:
      return "a ring of " + std::to_string(Fragment.LargestRing) + " atoms (more than " +
             std::to_string(LayoutMaxCoordgenRing) + ")";
    case lfManyRings:
      return std::to_string(Fragment.Rings) + " rings (more than " +
             std::to_string(LayoutMaxCoordgenRings) + ")";
    case lfNoPosition:
      return "no usable coordinates from CoordgenLibs";
  }
  return "";
}

bool Generate2DCoords(TCTab& Tab, TLayoutReport* Report) {
  if (Report != nullptr) *Report = TLayoutReport();
  const int n = Tab.NAtoms();
  if (n < 1 || n > kN) return false;
  // The graph is kept off the stack's hot part; about 4 kB.
  auto g = std::make_unique<TGraph>();
  TGraph& G = *g;
  ReadGraph(Tab, G);

  TPoint pos[kN + 1];
  bool seen[kN + 1] = {};
  ctabio::TCoordWork work;
  double nextLeft = 0.0;  // where the next fragment's bounding box starts
  bool clean = true;
  for (int first = 1; first <= n; ++first) {
    if (seen[first]) continue;
    // The fragment, breadth first from its lowest atom.
    int frag[kN], nf = 0;
    frag[nf++] = first;
    seen[first] = true;
    for (int h = 0; h < nf; ++h)
      for (int k = 0; k < G.Deg[frag[h]]; ++k) {
        const int b = G.Nb[frag[h]][k];
        if (!seen[b]) {
          seen[b] = true;
          frag[nf++] = b;
        }
      }
    TLayoutFragment info;
    info.FirstAtom = first;
    info.Atoms = nf;
    for (int i = 0; i < nf; ++i) info.Bonds += G.Deg[frag[i]];
    info.Bonds /= 2;
    int ring[kN], nring = 0;
    if (nf == 1) {
      pos[first] = {0.0, 0.0};  // nothing to lay out
    } else if (!CoordgenLayout(Tab, G, frag, nf, pos, info, ring, nring, clean)) {
      SimpleLayout(G, frag, nf, ring, nring, pos);
    }
    // Beside the fragments before it, centred on the x axis.
    double lox = pos[frag[0]].X, hix = lox, loy = pos[frag[0]].Y, hiy = loy;
    for (int i = 1; i < nf; ++i) {
      const TPoint& p = pos[frag[i]];
      lox = p.X < lox ? p.X : lox;
      hix = p.X > hix ? p.X : hix;
      loy = p.Y < loy ? p.Y : loy;
      hiy = p.Y > hiy ? p.Y : hiy;
    }
    const double dx = nextLeft - lox, dy = -(loy + hiy) / 2.0;
    for (int i = 0; i < nf; ++i) {
      work.Set(frag[i], 0, pos[frag[i]].X + dx);
      work.Set(frag[i], 1, pos[frag[i]].Y + dy);
      work.Set(frag[i], 2, 0.0);
    }
    nextLeft += (hix - lox) + kBond;
    if (Report != nullptr) {
      if (info.Fallback != lfNone) ++Report->Fallbacks;
      Report->Fragments.push_back(info);
    }
  }
  ctabio::FitCoordinates(work, n, TCTabAccess::Atoms(Tab));
  if (Report != nullptr) Report->Clean = clean;
  Tab.Changed();
  return true;
}

}  // namespace ixo
