#!/usr/bin/python3
"""Screens SD files for a substructure on Dask distributed.

    screen_dask.py QUERY.mol FILE.sdf... [--scheduler tcp://scheduler:8786]
                   [--workers 2] [--bond-order] [--summary]

Without --scheduler a LocalCluster of worker processes on this machine does
the work. With one, the workers of that cluster read the files: they need
the ixochem package and the files at the same paths.
"""

import argparse

from distributed import Client, LocalCluster

import ixochem.dask


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("query", help="the query molfile")
    parser.add_argument("files", nargs="+", help="SD files, plain or gzip")
    parser.add_argument("--scheduler", help="address of a running scheduler")
    parser.add_argument("--workers", type=int, default=2, help="local worker processes")
    parser.add_argument("--bond-order", action="store_true", help="bond types must agree too")
    parser.add_argument("--summary", action="store_true", help="records, mean weight per shard")
    args = parser.parse_args()

    if args.scheduler:
        client, cluster = Client(args.scheduler), None
    else:
        cluster = LocalCluster(n_workers=args.workers, threads_per_worker=1,
                               dashboard_address=None)
        client = Client(cluster)
    try:
        result = ixochem.dask.screen(args.files, args.query, client=client,
                                     bond_order=args.bond_order)
        for hit in result.hits:
            print(f"{hit.file}\t{hit.record}\t{hit.name}")
        for error in result.errors:
            print(f"skipped: {error}")
        print(f"{len(result.hits)} hits in {result.read} records, {result.skipped} skipped")
        if args.summary:
            frame = ixochem.dask.summarise(args.files, client)
            print(frame.groupby("shard").agg({"offset": "count", "weight": "mean"}).compute())
    finally:
        client.close()
        if cluster is not None:
            cluster.close()


if __name__ == "__main__":
    main()
