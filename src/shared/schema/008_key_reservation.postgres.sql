-- The reservation of one key in ID_PUBLISH on PostgreSQL in one round trip: ReserveKey
-- (KeyReservation.cpp) calls this with the table's largest key. Every statement of a
-- function sees the rows committed up to its own start, so a key that another client
-- committed a moment ago is seen as taken here and the next one is tried, all in one call.
--
--   p_table      the table the key is for (TABLENAME), a plain name
--   p_key_field  its key column, a plain name; NULL when the table cannot be read
--   p_table_max  the table's largest key (NULL: none)
--   p_window     how far after a taken candidate the first free key is searched; when the key
--                at the end of the window is taken too, the key after the larger of the two
--                largest keys is taken instead
--   p_tries      how many keys are tried one after the other, from the first free one, while
--                other clients take them
--
-- The candidate follows the reservation rule of KeyCandidateTables (KeyReservation.cpp):
-- a = the largest key reserved + 1, b = the table's largest key + 1 (1 for none), a = b when
-- a is 1, the larger of the two (top), or the smaller + 1 when they lie more than 30000
-- apart. A key the table itself holds is never taken; the table is only read (for the keys it
-- holds after the candidate) when the candidate lies below its largest key.
--
-- Returns the key reserved; NULL when every key tried was taken by others in the meantime;
-- a key above the range of INTEGER (not inserted) when the keys of the table are used up.
-- A key is only inserted under a transaction-level advisory lock on it that no other
-- transaction holds, so clients asking at the same moment take the next keys instead of
-- waiting for each other's commit.
CREATE OR REPLACE FUNCTION tarn_reserve_key(p_table VARCHAR, p_key_field VARCHAR, p_table_max BIGINT,
                                            p_window INTEGER, p_tries INTEGER) RETURNS BIGINT
LANGUAGE plpgsql VOLATILE AS $$
DECLARE
  lock_class INTEGER := hashtext('ID_PUBLISH.' || p_table);
  a BIGINT;
  b BIGINT := COALESCE(p_table_max, 0) + 1;
  n BIGINT;
  top BIGINT;
  held INTEGER[] := '{}';
  k BIGINT;
  last_key BIGINT;
BEGIN
  SELECT COALESCE(MAX(KEY_ID), 0) + 1 INTO a FROM ID_PUBLISH WHERE TABLENAME = p_table;
  IF a = 1 THEN
    a := b;
  END IF;
  top := GREATEST(a, b, 1);
  n := GREATEST(CASE WHEN ABS(b - a) > 30000 THEN LEAST(a, b) + 1 ELSE top END, 1);
  k := n;
  -- The keys from top on were free when a and b were read: a key taken there since is one
  -- that another client reserved in the meantime, and the next one is tried. When a and b lie
  -- far apart, the candidate lies among old keys: a taken one moves on to the first key after
  -- it that neither ID_PUBLISH nor the table holds, unless the key at the window's end is
  -- taken too (then top).
  IF n < top THEN
    IF n < b AND p_key_field IS NOT NULL THEN
      IF p_table !~ '^[A-Za-z_][A-Za-z0-9_]*$' OR p_key_field !~ '^[A-Za-z_][A-Za-z0-9_]*$' THEN
        RAISE EXCEPTION 'not a table or column name: %.%', p_table, p_key_field;
      END IF;
      EXECUTE format('SELECT ARRAY(SELECT %1$s FROM %2$s WHERE %1$s BETWEEN $1 AND $2)', p_key_field, p_table)
        INTO held USING n, n + p_window + p_tries + 1;
    END IF;
    IF n = ANY (held) OR EXISTS (SELECT 1 FROM ID_PUBLISH WHERE TABLENAME = p_table AND KEY_ID = n) THEN
      IF n + p_window = ANY (held)
         OR EXISTS (SELECT 1 FROM ID_PUBLISH WHERE TABLENAME = p_table AND KEY_ID = n + p_window) THEN
        k := top;
      ELSE
        SELECT MIN(x.id) + 1 INTO k
          FROM (SELECT p.KEY_ID AS id FROM ID_PUBLISH p
                 WHERE p.TABLENAME = p_table AND p.KEY_ID BETWEEN n AND n + p_window
                UNION ALL
                SELECT h.id FROM unnest(held) AS h(id) WHERE h.id BETWEEN n AND n + p_window) x
         WHERE NOT (x.id + 1 = ANY (held))
           AND NOT EXISTS (SELECT 1 FROM ID_PUBLISH q WHERE q.TABLENAME = p_table AND q.KEY_ID = x.id + 1);
        k := COALESCE(k, top);
      END IF;
    END IF;
  END IF;
  last_key := k + p_tries;
  WHILE k < last_key LOOP
    IF k > 2147483647 THEN
      RETURN k;
    END IF;
    -- Passed over: a key the table holds, one that another client is reserving at this moment
    -- (its lock), and one that is taken.
    IF NOT (k = ANY (held)) AND pg_try_advisory_xact_lock(lock_class, CAST(k AS INTEGER)) THEN
      INSERT INTO ID_PUBLISH (TABLENAME, KEY_ID) VALUES (p_table, k) ON CONFLICT (TABLENAME, KEY_ID) DO NOTHING;
      IF FOUND THEN
        RETURN k;
      END IF;
    END IF;
    k := k + 1;
  END LOOP;
  RETURN NULL;
END
$$;
