# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

"""Validates a CycloneDX 1.6 JSON document against the published schema, offline.

The schema and the two it refers to (spdx, jsf) come from a folder of local copies, such
as the res/schema folder of npm's @cyclonedx/cyclonedx-library; no reference is fetched.
Each licence expression must also be made of SPDX licence and exception identifiers
that the schema's SPDX list knows, or LicenseRef- ones, which the schema leaves to a
free string. Needs Debian's python3-jsonschema.

usage: python3 sbom_validate.py SCHEMA_FOLDER SBOM
"""

import json
import pathlib
import re
import sys

import jsonschema

BASE = "http://cyclonedx.org/schema/"


def load_schemas(folder):
    """The main schema, and every schema of the folder under each name it is known by."""
    store = {}
    main = None
    for path in sorted(folder.glob("*.schema.json")):
        schema = json.loads(path.read_text(encoding="utf-8"))
        # The main schema names the others by their file name in the folder; each
        # states its published address as its $id.
        store[BASE + path.name] = schema
        if "$id" in schema:
            store[schema["$id"]] = schema
        if schema.get("$id") == BASE + "bom-1.6.schema.json":
            main = schema
    if main is None:
        sys.exit(f"FAIL: no bom-1.6 schema in {folder}")
    return main, store


def expressions(node):
    """Every licence expression in the document."""
    if isinstance(node, dict):
        for key, value in node.items():
            if key == "expression" and isinstance(value, str):
                yield value
            else:
                yield from expressions(value)
    elif isinstance(node, list):
        for item in node:
            yield from expressions(item)


def main():
    folder, sbom_path = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    schema, store = load_schemas(folder)
    document = json.loads(sbom_path.read_text(encoding="utf-8"))
    resolver = jsonschema.RefResolver(base_uri=schema["$id"], referrer=schema, store=store)
    validator = jsonschema.Draft7Validator(schema, resolver=resolver,
                                           format_checker=jsonschema.FormatChecker())
    errors = sorted(validator.iter_errors(document), key=lambda error: list(error.absolute_path))
    for error in errors:
        where = "/".join(str(part) for part in error.absolute_path) or "(the document)"
        print(f"FAIL: {sbom_path.name}: at {where}: {error.message}")

    spdx = store[BASE + "spdx.schema.json"]["enum"]
    known = set(spdx)
    for expression in expressions(document):
        for token in re.split(r"[\s()]+", expression):
            if token and token not in ("AND", "OR", "WITH") and token not in known \
                    and not token.startswith("LicenseRef-"):
                print(f"FAIL: {sbom_path.name}: the licence expression '{expression}' "
                      f"has '{token}', which is no SPDX identifier")
                errors.append(token)
    if errors:
        sys.exit(1)
    print(f"{sbom_path.name}: valid CycloneDX {document['specVersion']}")


if __name__ == "__main__":
    main()
