"""Checks of the inputs: a bad value raises ValueError naming the parameter,
its accepted range and the value given."""
import numpy as np

__all__ = ["check_range", "as_float_array"]


def _show(value):
    text = repr(value.item() if isinstance(value, np.generic) else value)
    return text if len(text) <= 80 else text[:77] + "..."


def as_float_array(name, value):
    """The value as a float array; TypeError/ValueError naming the parameter otherwise."""
    try:
        return np.asarray(value, dtype=float)
    except (TypeError, ValueError):
        raise ValueError(f"{name}: expected a number or an array of numbers, got {_show(value)}") from None


def check_range(name, value, low, high, *, low_open=False, high_open=False, unit="", allow_nan=True):
    """Raise ValueError when an element of `value` lies outside [low, high]
    (an open end excludes its limit).  NaN passes when `allow_nan`."""
    arr = as_float_array(name, value)
    bad = np.zeros(arr.shape, dtype=bool)
    with np.errstate(invalid="ignore"):
        if low is not None:
            bad |= (arr <= low) if low_open else (arr < low)
        if high is not None:
            bad |= (arr >= high) if high_open else (arr > high)
    nan = np.isnan(arr)
    if not allow_nan:
        bad |= nan
    else:
        bad &= ~nan
    if bad.any():
        given = arr[bad].flat[0] if arr.ndim else arr.item()
        lo = "-inf" if low is None else f"{low:g}"
        hi = "inf" if high is None else f"{high:g}"
        bracket = ("(" if low_open else "[") + f"{lo}, {hi}" + (")" if high_open else "]")
        units = f" {unit}" if unit else ""
        raise ValueError(f"{name} must be within {bracket}{units}; got {_show(float(given))}")
    return arr


def check_choice(name, value, choices):
    if value not in choices:
        shown = ", ".join(repr(c) for c in choices)
        raise ValueError(f"{name} must be one of {shown}; got {_show(value)}")
    return value
