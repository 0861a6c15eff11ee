#!/usr/bin/python3
"""Our canonical SMILES against RDKit, record by record.

usage: smiles_writer_rdkit.py CORPUS.sdf OURS.tsv

OURS.tsv holds, per record the table holds, "name<TAB>Kekule<TAB>default"
(written by smiles_writer_dump). A record agrees when RDKit reads each of our
strings into the molecule it reads from the record's molfile: both compared
as RDKit's canonical SMILES without stereo (the table keeps none). Records
whose molfile RDKit itself refuses are counted and passed over.

Every record that disagrees must be listed in KNOWN with the reason; the
check fails on any other disagreement. A KNOWN record that now agrees is
reported, so the table can be kept short.
"""
import sys

from rdkit import Chem, RDLogger

RDLogger.DisableLog("rdApp.*")

# Records where our string and RDKit's reading of the molfile disagree, with
# the reason, as name: reason. None at present. Where the table's hydrogen
# rule and RDKit's valence model part (a positively charged carbon or boron
# of fewer than four bonds gets Charge + 4 - bonds hydrogens in the table,
# none in RDKit; sulfur of three bonds gets none in the table, one in RDKit),
# our string states the table's count; the corpus holds no such atom.
KNOWN = {
}


def canon(mol):
    return Chem.MolToSmiles(mol, isomericSmiles=False)


def main():
    corpus, ours_path = sys.argv[1], sys.argv[2]
    reference = {}
    unread = 0
    for mol in Chem.SDMolSupplier(corpus):
        if mol is None:
            unread += 1
            continue
        reference[mol.GetProp("_Name")] = canon(mol)
    total = agree = skipped = 0
    unexplained = []
    stale = []
    with open(ours_path) as f:
        for line in f:
            name, kekule, default = line.rstrip("\n").split("\t")
            if name not in reference:
                skipped += 1
                continue
            total += 1
            ref = reference[name]
            bad = []
            for mode, s in (("kekule", kekule), ("default", default)):
                mol = Chem.MolFromSmiles(s)
                got = canon(mol) if mol is not None else "<unreadable>"
                if got != ref:
                    bad.append("%s: ours %s -> %s" % (mode, s, got))
            if not bad:
                agree += 1
                if name in KNOWN:
                    stale.append(name)
            elif name not in KNOWN:
                unexplained.append("%s: RDKit %s; %s" % (name, ref, "; ".join(bad)))
    print("records compared: %d, agreeing: %d (%.2f%%), explained differences: %d, "
          "molfiles RDKit refuses: %d (skipped %d)" %
          (total, agree, 100.0 * agree / max(total, 1), total - agree - len(unexplained),
           unread, skipped))
    for name in stale:
        print("agrees now, drop from KNOWN:", name)
    for u in unexplained:
        print("DIFFERS:", u)
    return 1 if unexplained or total == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
