"""The navigation machine and the reach through Python: the events as ifotool's trace gives them,
the ends of a trace, and what a change to the disc does to what can be reached."""

import datetime
import json
import subprocess

import pytest

import zerlin
from conftest import program_environment

KINDS = {zerlin.ChainStarted: "chain", zerlin.CellPlayed: "cell", zerlin.Still: "still", zerlin.MenuWait: "menu",
         zerlin.RegisterChanged: "register", zerlin.CommandRun: "command", zerlin.NavigationError: "error",
         zerlin.Stopped: "stop"}


def as_ifotool(event):
    """An event of a Python trace in the terms of ifotool trace --json."""
    p = event.position
    j = {"event": KINDS[type(event)], "position": {"domain": p.domain, "vts": p.title_set, "title": p.title, "part": p.part,
                                                    "pgc": p.chain, "program": p.program, "cell": p.cell}}
    if isinstance(event, zerlin.CellPlayed):
        j["milliseconds"] = event.length // datetime.timedelta(milliseconds=1)
    elif isinstance(event, zerlin.Still):
        j["seconds"] = 255 if event.seconds is None else event.seconds
    elif isinstance(event, zerlin.RegisterChanged):
        j.update({"register": event.register, "old": event.old, "new": event.new})
    elif isinstance(event, zerlin.CommandRun):
        j.update({"place": event.place, "line": event.line, "command": event.command.text})
    elif isinstance(event, zerlin.MenuWait):
        j["buttons"] = [{"button": b.number, "command": b.command.text, "auto_action": b.auto_action} for b in event.buttons]
    elif isinstance(event, zerlin.NavigationError):
        j["message"] = event.message
    return j


# The buttons pressed, how the trace ends, and the titles whose cells it plays.
TRACES = [
    ([], "menu", []),
    ([1], "menu", [1]),
    ([2], "menu", [2]),
    ([3, 1], "menu", [2]),   # the title set's root menu, whose first button plays title 2
    ([3, 2, 1], "menu", [1]),  # back to the video manager's menu, then title 1
]


@pytest.mark.parametrize("presses, end, titles", TRACES)
def test_a_trace_is_the_one_ifotool_gives(presses, end, titles, disc_folder, ifotool):
    folder = disc_folder("buttons")
    arguments = [str(ifotool), "trace", str(folder), "--json"] + (["--press", ",".join(map(str, presses))] if presses else [])
    expected = json.loads(subprocess.run(arguments, check=True, capture_output=True, text=True,
                                         env=program_environment()).stdout)
    with zerlin.Disc.open(folder) as disc:
        trace = disc.trace(presses)
    assert (trace.end, trace.buttons_read) == (end, True)
    assert [as_ifotool(e) for e in trace if not isinstance(e, zerlin.ButtonPressed)] == \
        [e for e in expected if e["event"] != "note"]
    assert [e.button for e in trace.of(zerlin.ButtonPressed)] == presses
    assert all(e.accepted for e in trace.of(zerlin.ButtonPressed))
    played = [e.position.title for e in trace.of(zerlin.CellPlayed) if e.position.domain == "title"]
    assert sorted(set(played)) == titles
    # A press comes before what the button runs.
    for i, e in enumerate(trace.events):
        if isinstance(e, zerlin.ButtonPressed):
            after = trace[i + 1]
            assert isinstance(after, (zerlin.RegisterChanged, zerlin.CommandRun)) and after.position.domain in ("vmgm", "vtsm")


def test_a_trace_ends_at_a_refused_press_a_step_limit_or_an_error(disc_folder):
    with zerlin.Disc.open(disc_folder("buttons")) as disc:
        refused = disc.trace([3, 3])  # the title set's menu has two buttons
        assert refused.end == "refused"
        assert [(e.button, e.accepted) for e in refused.of(zerlin.ButtonPressed)] == [(3, True), (3, False)]
        limited = disc.trace([1], steps=3)
        assert limited.end == "step_limit" and len(limited.of(zerlin.CellPlayed)) <= 3
        # First play jumps to a title that is not there: a failed navigation is an event, not an Error.
        disc.vmg.first_play.set_command("pre", 1, "JumpTT 9")
        failed = disc.trace()
        assert failed.end == "error"
        assert isinstance(failed[-1], zerlin.NavigationError) and "9" in failed[-1].message
        assert [e.command.text for e in failed.of(zerlin.CommandRun)] == ["JumpTT 9"]


def test_a_disc_whose_first_play_starts_a_title_plays_it_to_its_end(disc_folder):
    with zerlin.Disc.open(disc_folder("twosets")) as disc:
        trace = disc.trace([1])
        chain = disc.title_sets[1].chains[0]
        cells = chain.cells
    assert trace.end == "stopped" and isinstance(trace[-1], zerlin.Stopped)
    assert trace.of(zerlin.MenuWait) == [] and trace.of(zerlin.ButtonPressed) == []
    assert [e.position.domain for e in trace.of(zerlin.ChainStarted)] == ["first-play", "title"]
    assert [(e.position.title, e.position.cell, e.length) for e in trace.of(zerlin.CellPlayed)] == [
        (1, c.number, c.length) for c in cells]


@pytest.mark.parametrize("arguments, error", [
    ({"presses": [0]}, ValueError),
    ({"presses": [37]}, ValueError),
    ({"steps": 0}, ValueError),
    ({"menu_language": "eng"}, zerlin.Error),
    ({"menu_language": "1x"}, zerlin.Error),
])
def test_a_trace_refuses_what_no_player_takes(arguments, error, disc_folder):
    with zerlin.Disc.open(disc_folder("buttons")) as disc:
        with pytest.raises(error):
            disc.trace(**arguments)


def test_the_reach_is_the_one_ifotool_gives(disc_folder, ifotool):
    folder = disc_folder("buttons")
    run = subprocess.run([str(ifotool), "reach", str(folder), "--json"], capture_output=True, text=True,
                         env=program_environment())
    expected = json.loads(run.stdout)
    with zerlin.Disc.open(folder) as disc:
        reach = disc.reach()
    assert (reach.titles_reached, reach.titles_not_reached) == (expected["titles_reached"], expected["titles_not_reached"])
    assert [c.name for c in reach.chains_reached] == expected["chains_reached"]
    assert [c.name for c in reach.chains_not_reached] == expected["chains_not_reached"]
    assert (reach.dead_ends, reach.unset_registers, reach.states, reach.state_bound_hit, reach.buttons_read) == (
        expected["dead_ends"], expected["unset_registers"], expected["states"], expected["state_bound_hit"],
        expected["buttons_read"])
    assert reach.titles_reached == [1, 2]
    # The chapter menu dvdauthor adds, which no button calls, is reached by the chapter menu key.
    assert zerlin.NavChain("vtsm", 1, 2, "vtsm 1 pgc 2") in reach.chains_reached
    assert reach.complete


def test_a_title_no_button_plays_any_more_is_not_reached(disc_folder):
    with zerlin.Disc.open(disc_folder("buttons")) as disc:
        # Title 2 is played by the video manager's button 2 and the title set menu's button 1.
        vmgm, vtsm = disc.buttons[0], disc.buttons[1]
        disc.set_button(vmgm.buttons[1], command="JumpTT 1")
        assert disc.reach().titles_reached == [1, 2]
        disc.set_button(vtsm.buttons[0], command="JumpSS VMGM PGC 1")
        reach = disc.reach()
        assert (reach.titles_reached, reach.titles_not_reached) == ([1], [2])
        assert any(c.domain == "title" for c in reach.chains_not_reached)


def test_the_reach_finds_dead_ends_and_registers_never_set(disc_folder):
    with zerlin.Disc.open(disc_folder("buttons")) as disc:
        menu = disc.vmg.menu_chains[0]
        menu.set_command("pre", 1, "if (GPRM5 == 4) LinkPGCN 1")
        reach = disc.reach()
        assert any("vmgm pgc 1" in r for r in reach.unset_registers), reach.unset_registers
        disc.vmg.first_play.set_command("pre", 1, "JumpTT 9")
        reach = disc.reach()
        assert reach.dead_ends and reach.titles_reached == [] and not reach.complete


def test_the_navigation_is_refused_on_a_closed_disc(disc_folder):
    disc = zerlin.Disc.open(disc_folder("buttons"))
    disc.close()
    for use in (disc.trace, disc.reach, lambda: disc.buttons):
        with pytest.raises(zerlin.Error, match="closed"):
            use()
