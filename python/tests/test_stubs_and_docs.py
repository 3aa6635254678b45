"""The type stubs describe the package as it is, and every public object has a docstring."""

import ast
import inspect
import pathlib

import pytest

import zerlin

STUBS = pathlib.Path(zerlin.__file__).with_name("__init__.pyi")


def stub_names():
    """{name: set of member names} of the stubs' top level (members only for classes)."""
    tree = ast.parse(STUBS.read_text())
    names = {}
    for node in tree.body:
        if isinstance(node, ast.ClassDef):
            members = set()
            for item in node.body:
                if isinstance(item, (ast.FunctionDef, ast.AsyncFunctionDef)):
                    members.add(item.name)
                elif isinstance(item, ast.AnnAssign):
                    members.add(item.target.id)
            names[node.name] = members
        elif isinstance(node, (ast.FunctionDef, ast.AsyncFunctionDef)):
            names[node.name] = set()
        elif isinstance(node, ast.AnnAssign):
            names[node.target.id] = set()
    return names


def public_members(cls):
    own = set()
    for klass in cls.__mro__:
        if klass is object or klass.__module__ not in ("zerlin", "zerlin._error"):
            continue
        own |= {n for n in vars(klass) if not n.startswith("_")}
        own |= {n for n in getattr(klass, "__annotations__", {}) if not n.startswith("_")}
    return own


def test_the_stubs_name_everything_the_package_exports():
    stubs = stub_names()
    assert set(zerlin.__all__) <= set(stubs)


@pytest.mark.parametrize("name", [n for n in zerlin.__all__ if inspect.isclass(getattr(zerlin, n))])
def test_a_class_of_the_stubs_has_the_members_of_the_class(name):
    stubs = stub_names()
    stubbed = set()
    cls = getattr(zerlin, name)
    for klass in cls.__mro__:
        stubbed |= stubs.get(klass.__name__, set())
    stubbed = {n for n in stubbed if not n.startswith("_")}
    members = {n for n in public_members(cls) if n not in ("args", "with_traceback")}
    # Exception instances set their attributes in __init__; the stub lists them.
    if cls is zerlin.Error:
        members |= {"operation", "file", "reason", "messages", "cause", "table", "field", "sector", "claimed", "held",
                    "file_size", "path", "system_reason"}
    assert stubbed == members


@pytest.mark.parametrize("name", zerlin.__all__)
def test_every_public_object_has_a_docstring(name):
    obj = getattr(zerlin, name)
    if not (inspect.isclass(obj) or callable(obj)):
        return
    assert inspect.getdoc(obj), name
    if inspect.isclass(obj):
        for member, value in vars(obj).items():
            if not member.startswith("_") and (callable(value) or isinstance(value, (property, classmethod))):
                assert inspect.getdoc(value), f"{name}.{member}"
